#pragma once

// Wall time for differences in seconds (how long since an ad was shown),
// unaffected by the time scale and by the system clock being set back.
namespace hj::WallClock {
double Seconds();
}  // namespace hj::WallClock
