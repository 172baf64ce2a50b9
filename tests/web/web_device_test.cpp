#include <gtest/gtest.h>

#include <cmath>

#include "backends/web/web_device.h"

namespace hj {
namespace {

// How many canvas pixels a CSS pixel gets: the screen's density, unless that
// would make more than kMaxPixels to draw in software each frame.
TEST(WebDevicePixelScaleTest, FollowsTheDensityUpToTheCap) {
  struct Case {
    int w, h;
    double dpr, scale;
  } cases[] = {
      {800, 480, 1, 1},                                   // the test window: one to one
      {640, 400, 2, 2},                                   // small and dense: full density
      {844, 390, 3, 3},                                   // a DPR 3 phone: every device pixel
      {1280, 720, 2, 2},                                  // exactly the cap
      {2560, 1440, 1, 1},                                 // a large monitor: one to one
      {1194, 834, 2, std::sqrt(2560.0 * 1440 / (1194 * 834))},  // a DPR 2 tablet: just under
      {3840, 2160, 1, std::sqrt(2560.0 * 1440 / (3840 * 2160))},  // a 4K monitor: below one
      {800, 480, 0, 1},                                   // no density reported
      {100000, 100000, 1, 0.25},                          // absurd sizes stop at a quarter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " @" << c.dpr);
    const double s = WebDevice::PixelScale(c.w, c.h, c.dpr);
    EXPECT_NEAR(s, c.scale, 1e-9);
    if (s > 0.25) EXPECT_LE(c.w * s * c.h * s, WebDevice::kMaxPixels * (1 + 1e-9));
  }
}

}  // namespace
}  // namespace hj
