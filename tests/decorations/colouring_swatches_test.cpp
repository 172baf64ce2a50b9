// The colouring page's paint pots take a child's finger that lands beside the
// pot's disc, not only on it: each pot answers a touch anywhere in its share of
// the palette's grid, at the smallest landscape screen.
#include <gtest/gtest.h>

#include <string>

#include "core/game_controller.h"
#include "decorations/change_color.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

TEST(ColouringSwatches, ATouchBesideAPotsDiscStillChoosesIt) {
  TestWorld tw(800, 480);
  ASSERT_TRUE(tw.LoadBundled("ColouringScene"));
  tw.Frames(3);
  // The camera shows 10 units in 480 pixels: 48 a unit, the origin mid-screen.
  constexpr float kPixelsPerUnit = 48;
  // In the gap between two discs, beyond the disc's edge (the pots are 1.4 units
  // apart across, 1.45 down; down, a pot's share stops short of the tools' row
  // beside it, which keeps the keyboard's reading order).
  constexpr float kAcross = 31, kDown = 29;
  const char* names[] = {"SwatchRed",  "SwatchOrange", "SwatchYellow", "SwatchGreen",
                         "SwatchBlue", "SwatchPurple", "SwatchBrown",  "SwatchWhite"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    SceneObject& pot = tw.Object(name);
    const Color colour = tw.Component<ChangeColor>(name).gameColor;
    const float cx = 400 + pot.position().x * kPixelsPerUnit, cy = 240 - pot.position().y * kPixelsPerUnit;
    for (const auto& [dx, dy] : {std::pair{kAcross, 0.0f}, {-kAcross, 0.0f}, {0.0f, kDown}, {0.0f, -kDown}}) {
      // Another pot first, so the colour must change to this one's.
      tw.TapObject(name == std::string("SwatchRed") ? "SwatchWhite" : "SwatchRed");
      tw.Frames(2);
      tw.Tap(cx + dx, cy + dy);
      tw.Frames(2);
      const Color got = GameController::GameColor();
      EXPECT_TRUE(got.r == colour.r && got.g == colour.g && got.b == colour.b)
          << "a touch at (" << dx << ", " << dy << ") from the centre";
    }
  }
}

}  // namespace
}  // namespace hj::test
