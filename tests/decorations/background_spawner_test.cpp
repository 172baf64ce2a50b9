// Horizontal props: the random draws in their order, the first prop without a
// wait, the start and exit lines, mirroring, and props that never leave.
#include <gtest/gtest.h>

#include "decor_fixture.h"
#include "platform/game_time.h"
#include "platform/physics.h"
#include "platform/random.h"

namespace hj::test::decor {
namespace {

const char* kPropTemplate = R"("Prop": {"name": "Prop", "components": [{"type": "Body2D"}]})";

std::string Spawner(const std::string& fields) {
  return R"({"name": "Spawner", "position": [0, 0, 3], "components": [{"type": "BackgroundSpawner",
      "backgroundProp": "Prop", "leftSpawnPosX": -4, "rightSpawnPosX": 4, )" + fields + "}]}";
}

using BackgroundSpawnerTest = DecorTest;

TEST_F(BackgroundSpawnerTest, DrawsSideHeightSpeedThenTheNextWaitFromTheSeededGenerator) {
  // The spawner seeds with the whole seconds since start: 0 in the first frame.
  Random::Seed(0);
  struct Draw {
    bool left;
    float y, speed, wait;
  } expected[2];
  for (auto& d : expected) {
    d.left = Random::Range(2) == 0;
    d.y = Random::Range(-1.0f, 2.0f);
    d.speed = Random::Range(0.5f, 1.5f);
    d.wait = Random::Range(0.2f, 0.6f);
  }
  Random::Seed(12345);  // what the spawner must replace

  TestWorld tw;
  tw.LoadScenes({{"S", Scene({Spawner(R"("minSpawnPosY": -1, "maxSpawnPosY": 2, "minTimeToSpawns": 0.2,
      "maxTimeToSpawns": 0.6, "minSpeed": 0.5, "maxSpeed": 1.5)")},
                             kPropTemplate)}});
  tw.Frames(1);
  EXPECT_TRUE(AllNamed("Prop").empty()) << "the first prop comes in the frame after the start";
  tw.Frames(1);
  for (int i = 0; i < 2; ++i) {
    auto props = AllNamed("Prop");
    ASSERT_EQ(props.size(), static_cast<std::size_t>(i + 1)) << "prop " << i;
    SceneObject* p = props.back();
    const Draw& d = expected[i];
    // Seen in the frame of its creation, before the body has moved it.
    EXPECT_FLOAT_EQ(p->position().x, d.left ? 4.0f : -4.0f) << "prop " << i;
    EXPECT_FLOAT_EQ(p->position().y, d.y) << "prop " << i;
    EXPECT_FLOAT_EQ(p->position().z, 3.0f) << "the spawner's depth";
    EXPECT_FLOAT_EQ(p->localScale().x, d.left ? 1.0f : -1.0f) << "mirrored when moving right";
    const Vector2 v = p->Get<Body2D>()->velocity;
    EXPECT_FLOAT_EQ(v.x, d.left ? -d.speed : d.speed) << "prop " << i;
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    if (i == 1) break;
    // The next prop comes once its wait has passed, and not a frame earlier.
    const float due = Time::GameSeconds() + d.wait;
    while (Time::GameSeconds() + 1.0f / 60 + 1e-6f < due) {
      tw.Frames(1);
      ASSERT_EQ(AllNamed("Prop").size(), 1u) << "too early at " << Time::GameSeconds();
    }
    tw.Frames(1);
  }
}

TEST_F(BackgroundSpawnerTest, PropsStartOnTheirLineAndGoOnceHalfAUnitPastTheOther) {
  struct Case {
    const char* name;
    const char* sides;
    float speed;
    float startX;
    bool leaves;
  } cases[] = {
      {"from the left only", R"("spawnFromLeft": true, "spawnFromRight": false)", 6, -4, true},
      {"from the right only", R"("spawnFromLeft": false, "spawnFromRight": true)", 6, 4, true},
      {"neither side: from the right", R"("spawnFromLeft": false, "spawnFromRight": false)", 6, 4, true},
      {"speed 0: never leaves", R"("spawnFromLeft": false, "spawnFromRight": true)", 0, 4, false},
  };
  for (const auto& c : cases) {
    GameController::ResetSharedState();
    TestWorld tw;
    // One prop: the next wait is longer than the test.
    tw.LoadScenes({{"S", Scene({Spawner(std::string(c.sides) + R"(, "minTimeToSpawns": 100, "maxTimeToSpawns": 100,
        "minSpeed": )" + std::to_string(c.speed) + R"(, "maxSpeed": )" + std::to_string(c.speed))},
                               kPropTemplate)}});
    tw.Frames(2);
    auto props = AllNamed("Prop");
    ASSERT_EQ(props.size(), 1u) << c.name;
    Ref<SceneObject> prop(props[0]->shared());
    EXPECT_FLOAT_EQ(prop->position().x, c.startX) << c.name;
    const bool right = c.startX < 0;
    EXPECT_FLOAT_EQ(prop->localScale().x, right ? -1.0f : 1.0f) << c.name << ": drawn facing left";
    // Each frame the body moves it, then its sequence checks it.
    float lastX = prop->position().x;
    int frames = 0;
    while (frames < 240) {
      tw.Frames(1);
      ++frames;
      if (!prop) break;
      lastX = prop->position().x;
      if (right)
        ASSERT_LE(lastX, 4.5f) << c.name << ": still there beyond the exit line";
      else
        ASSERT_GE(lastX, -4.5f) << c.name << ": still there beyond the exit line";
    }
    if (!c.leaves) {
      EXPECT_TRUE(prop) << c.name;
      EXPECT_FLOAT_EQ(lastX, c.startX) << c.name;
      continue;
    }
    ASSERT_FALSE(prop) << c.name;
    // Gone in the frame that took it over the line: its last place was at
    // most one frame's travel (two fixed steps) short of it.
    const float frameTravel = c.speed * 0.04f + 1e-4f;
    if (right)
      EXPECT_GT(lastX, 4.5f - frameTravel) << c.name;
    else
      EXPECT_LT(lastX, -4.5f + frameTravel) << c.name;
  }
}

}  // namespace
}  // namespace hj::test::decor
