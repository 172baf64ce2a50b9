#include "quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace hj {

namespace {
volatile std::sig_atomic_t quitSignal = 0;
std::atomic<void (*)()> quitWake{nullptr};
static_assert(std::atomic<void (*)()>::is_always_lock_free);

void OnQuitSignal(int signal) {
  quitSignal = signal;
  if (auto wake = quitWake.load()) wake();
}
}  // namespace

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // The handler is taken away once it ran: the next signal has its usual effect.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(s, &action, nullptr);
}

bool QuitSignalled() { return quitSignal != 0; }

void SetQuitSignalWake(void (*wake)()) { quitWake.store(wake); }

void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is fd itself, the ones below being open.
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

}  // namespace hj
