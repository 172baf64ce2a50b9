// The following camera: a dead zone, a catch-up share per fixed step, bounds
// on every step, and no movement without a player, or once it has gone.
#include <gtest/gtest.h>

#include "decor_fixture.h"
#include "decorations/camera_follow.h"

namespace hj::test::decor {
namespace {

std::string Follower(Vector3 at, const std::string& bounds) {
  return R"({"name": "Follower", "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
         std::to_string(at.z) + R"(], "components": [{"type": "CameraFollow", "xMargin": 1, "yMargin": 1,
      "xSmooth": 8, "ySmooth": 8, )" + bounds + "}]}";
}
std::string Player(Vector3 at) {
  return R"({"name": "Hero", "tag": "Player", "position": [)" + std::to_string(at.x) + ", " +
         std::to_string(at.y) + ", " + std::to_string(at.z) + "]}";
}
const char* kWide = R"("minXAndY": [-100, -100], "maxXAndY": [100, 100])";

using CameraFollowTest = DecorTest;

// Two frames of 1/60 s hold exactly one fixed step of 0.02 s.
TEST_F(CameraFollowTest, OneStepClosesEightTimesItsLengthOfTheGapOutsideTheDeadZone) {
  struct Case {
    const char* name;
    Vector3 player;
    Vector3 expected;
  } cases[] = {
      {"inside the dead zone", {0.9f, -0.9f, 0}, {0, 0, -10}},
      {"outside on x", {5, 0.5f, 0}, {5 * 0.16f, 0, -10}},
      {"outside on both", {-5, 10, 0}, {-5 * 0.16f, 10 * 0.16f, -10}},
  };
  for (const auto& c : cases) {
    GameController::ResetSharedState();
    TestWorld tw;
    tw.LoadScenes({{"S", Scene({Player(c.player), Follower({0, 0, -10}, kWide)})}});
    auto* follow = SceneObject::Find("Follower")->Get<CameraFollow>();
    ASSERT_TRUE(follow->player) << c.name;
    EXPECT_EQ(follow->CheckXMargin(), c.expected.x != 0) << c.name;
    EXPECT_EQ(follow->CheckYMargin(), c.expected.y != 0) << c.name;
    tw.Frames(2);
    const Vector3 p = SceneObject::Find("Follower")->position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.name;
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.name;
    EXPECT_FLOAT_EQ(p.z, -10) << c.name;
  }
}

TEST_F(CameraFollowTest, BoundsHoldOnEveryStepAlsoInsideTheDeadZone) {
  struct Case {
    const char* name;
    Vector3 start;
    const char* bounds;
    Vector3 expected;
  } cases[] = {
      {"above and right of its bounds", {5, 4, -10}, R"("minXAndY": [-1, -1], "maxXAndY": [1, 2])", {1, 2, -10}},
      {"below and left", {-5, -4, -10}, R"("minXAndY": [-1, -1], "maxXAndY": [1, 2])", {-1, -1, -10}},
      {"bounds left at zero hold it at the origin", {3, -2, -10}, R"("minXAndY": [0, 0], "maxXAndY": [0, 0])",
       {0, 0, -10}},
  };
  for (const auto& c : cases) {
    GameController::ResetSharedState();
    TestWorld tw;
    // The player stands on the camera: inside the dead zone.
    tw.LoadScenes({{"S", Scene({Player(c.start), Follower(c.start, c.bounds)})}});
    tw.Frames(2);
    EXPECT_EQ(SceneObject::Find("Follower")->position(), c.expected) << c.name;
  }
}

TEST_F(CameraFollowTest, WithoutAPlayerOrOnceItHasGoneTheCameraStays) {
  for (bool playerAtStart : {false, true}) {
    GameController::ResetSharedState();
    TestWorld tw;
    std::vector<std::string> objects;
    if (playerAtStart) objects.push_back(Player({6, 6, 0}));
    objects.push_back(Follower({0, 0, -10}, R"("minXAndY": [-10, -10], "maxXAndY": [10, 10])"));
    tw.LoadScenes({{"S", Scene(objects)}});
    SceneObject* cam = SceneObject::Find("Follower");
    if (playerAtStart) {
      tw.Frames(10);
      ASSERT_NE(cam->position(), (Vector3{0, 0, -10})) << "it followed while the player was there";
      SceneObject::Destroy(SceneObject::Find("Hero"));
      tw.Frames(1);
      EXPECT_FALSE(cam->Get<CameraFollow>()->player);
    }
    // Even placed outside its bounds, it no longer moves.
    cam->SetPosition({30, -30, -10});
    tw.Frames(10);
    EXPECT_EQ(cam->position(), (Vector3{30, -30, -10})) << (playerAtStart ? "player gone" : "no player");
    EXPECT_FALSE(cam->Get<CameraFollow>()->CheckXMargin());
  }
}

}  // namespace
}  // namespace hj::test::decor
