#include "pool.h"

#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace assetgen {

namespace {

struct Shared {
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> errorClaimed{false};
  char error[1024] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "counters shared between processes must be lock-free");

void Fail(Shared* shared, const char* message) {
  if (!shared->errorClaimed.exchange(true)) {
    std::strncpy(shared->error, message, sizeof shared->error - 1);
  }
  shared->stop = true;
}

void WorkerLoop(Shared* shared, int count, const std::function<void(int)>& work) {
  while (!shared->stop) {
    int i = shared->next.fetch_add(1);
    if (i >= count) return;
    try {
      work(i);
    } catch (const std::exception& e) {
      Fail(shared, e.what());
      return;
    }
    shared->done.fetch_add(1);
  }
}

}  // namespace

SharedTexts::SharedTexts(int count, std::size_t slotBytes)
    : count_(static_cast<std::size_t>(std::max(count, 0))), slot_(slotBytes) {
  std::size_t bytes = std::max<std::size_t>(1, count_ * slot_);
  void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::runtime_error("cannot map shared memory for the workers");
  memory_ = static_cast<char*>(m);  // zero-filled: every slot starts empty
}

SharedTexts::~SharedTexts() { munmap(memory_, std::max<std::size_t>(1, count_ * slot_)); }

void SharedTexts::Set(int i, const std::string& text) {
  if (i < 0 || static_cast<std::size_t>(i) >= count_) throw std::runtime_error("no such shared slot");
  if (text.size() >= slot_) throw std::runtime_error("a text of " + std::to_string(text.size()) + " bytes does not fit its slot");
  char* p = memory_ + static_cast<std::size_t>(i) * slot_;
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
}

std::string SharedTexts::Get(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= count_) return {};
  const char* p = memory_ + static_cast<std::size_t>(i) * slot_;
  return std::string(p, strnlen(p, slot_));
}

int AvailableCpus() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

void RunInWorkers(int count, int workers, const std::function<void(int)>& work,
                  const std::function<void(int, int)>& progress) {
  if (count <= 0) return;
  void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::runtime_error("cannot map shared memory for the workers");
  auto* shared = new (memory) Shared{};
  workers = std::max(1, std::min(workers, count));

  std::fflush(nullptr);  // children must not repeat buffered output
  std::vector<pid_t> children;
  for (int w = 0; w < workers; ++w) {
    pid_t pid = fork();
    if (pid < 0) {
      Fail(shared, "cannot start a worker process");
      break;
    }
    if (pid == 0) {
      WorkerLoop(shared, count, work);
      std::fflush(nullptr);
      _exit(shared->stop && shared->errorClaimed ? 1 : 0);
    }
    children.push_back(pid);
  }

  std::size_t running = children.size();
  std::vector<bool> exited(children.size(), false);
  bool crashed = false;
  while (running > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    progress(shared->done.load(), count);
    for (std::size_t c = 0; c < children.size(); ++c) {
      if (exited[c]) continue;
      int status = 0;
      if (waitpid(children[c], &status, WNOHANG) == children[c]) {
        exited[c] = true;
        --running;
        if (WIFSIGNALED(status)) {
          crashed = true;
          shared->stop = true;
        }
      }
    }
  }
  progress(shared->done.load(), count);
  std::string error = shared->errorClaimed ? shared->error : "";
  if (error.empty() && crashed) error = "a worker process crashed";
  if (error.empty() && shared->done.load() != count) error = "the workers stopped before the end";
  shared->~Shared();
  munmap(memory, sizeof(Shared));
  if (!error.empty()) throw std::runtime_error(error);
}

}  // namespace assetgen
