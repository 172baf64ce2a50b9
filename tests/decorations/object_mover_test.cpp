// The one-way mover: one unit a second along its own x, destroyed once its
// parent-relative x has left the band on the side it moves towards.
#include <gtest/gtest.h>

#include "decor_fixture.h"

namespace hj::test::decor {
namespace {

using ObjectMoverTest = DecorTest;

TEST_F(ObjectMoverTest, TravelsOneUnitASecondUntilItLeavesItsBand) {
  struct Case {
    const char* name;
    bool left;
    float parentX, startX;  // startX relative to the parent
    int framesToGo;
  } cases[] = {
      {"left, from inside", true, 0, 0.0f, 31},         // x < -0.51 after 31 frames of 1/60 s
      {"right, from inside", false, 0, 0.0f, 31},       // x > 0.51
      {"left, under a parent far away", true, 50, 0.0f, 31},
      {"left, starting beyond the left edge", true, 0, -2.0f, 1},
      {"right, starting beyond the right edge", false, 0, 2.0f, 1},
      {"left, starting beyond the right edge: crosses the band", true, 0, 1.0f, 91},
  };
  for (const auto& c : cases) {
    GameController::ResetSharedState();
    TestWorld tw;
    tw.LoadScenes({{"S", Scene({R"({"name": "Parent", "position": [)" + std::to_string(c.parentX) +
                                R"(, 0, 0], "children": [{"name": "Mover", "position": [)" +
                                std::to_string(c.startX) + R"(, 1, 0], "components": [{"type": "ObjectMover",
        "leftPosX": -0.51, "rightPosX": 0.51, "moveToLeft": )" + (c.left ? "true" : "false") + "}]}]}"})}});
    Ref<SceneObject> mover(SceneObject::Find("Mover")->shared());
    int frames = 0;
    while (mover && frames < 120) {
      tw.Frames(1);
      ++frames;
      if (mover && frames == 30) {
        EXPECT_NEAR(mover->localPosition().x, c.startX + (c.left ? -0.5f : 0.5f), 1e-4f) << c.name;
      }
    }
    EXPECT_FALSE(mover) << c.name;
    EXPECT_EQ(frames, c.framesToGo) << c.name;
  }
}

}  // namespace
}  // namespace hj::test::decor
