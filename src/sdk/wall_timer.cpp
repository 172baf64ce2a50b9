#include "sdk/wall_timer.h"

#include "platform/main_thread.h"
#include "platform/wall_clock.h"

namespace hj {

namespace {
void WaitUntil(double due, std::function<void()> fn) {
  MainThread::PostAt(CallbackOwner::RunLong(), due, [due, fn = std::move(fn)]() mutable {
    // Posted from inside the queue's run, the next check waits a frame.
    if (WallClock::Seconds() + 1e-9 >= due)
      fn();
    else
      WaitUntil(due, std::move(fn));
  });
}
}  // namespace

void AfterWallSeconds(double seconds, std::function<void()> fn) {
  if (fn) WaitUntil(WallClock::Seconds() + seconds, std::move(fn));
}

}  // namespace hj
