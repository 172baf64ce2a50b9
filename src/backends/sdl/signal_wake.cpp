#include "backends/sdl/signal_wake.h"

#include <SDL.h>
#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

namespace hj {

namespace {
// Set once the thread waits on it, and never destroyed: a signal may come
// while the process exits. A lock-free atomic is safe to read in a handler.
std::atomic<sem_t*> wake{nullptr};
static_assert(std::atomic<sem_t*>::is_always_lock_free);
}  // namespace

bool SignalWake::Start() {
#ifdef __EMSCRIPTEN__
  return false;  // a page has no signals, and no threads of its own here
#else
  static std::once_flag once;
  std::call_once(once, [] {
    auto* s = new sem_t;
    if (sem_init(s, 0, 0) != 0) {
      delete s;
      return;
    }
    try {
      std::thread([s] {
        for (;;) {
          if (sem_wait(s) != 0) {
            if (errno == EINTR) continue;
            return;
          }
          SDL_Event quit{};
          quit.type = SDL_QUIT;
          SDL_PushEvent(&quit);  // nothing when SDL's events are not running
        }
      }).detach();
    } catch (const std::system_error&) {
      sem_destroy(s);
      delete s;
      return;
    }
    wake.store(s);
  });
  return wake.load() != nullptr;
#endif
}

void SignalWake::Post() {
  if (sem_t* s = wake.load()) sem_post(s);
}

}  // namespace hj
