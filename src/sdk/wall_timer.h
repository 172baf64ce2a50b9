#pragma once
#include <functional>

namespace hj {

// Runs fn on the main thread in the first frame at which this many seconds
// of wall clock have passed (checked once a frame, never inside this call).
// What fn needs must be held by fn itself: the timer belongs to the run.
void AfterWallSeconds(double seconds, std::function<void()> fn);

}  // namespace hj
