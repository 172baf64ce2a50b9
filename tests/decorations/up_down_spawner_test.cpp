// Vertical props: a wait before every prop, the first included; the draws in
// their order with the sideways drift last; lines, mirroring and exits.
#include <gtest/gtest.h>

#include "decor_fixture.h"
#include "platform/game_time.h"
#include "platform/physics.h"
#include "platform/random.h"

namespace hj::test::decor {
namespace {

const char* kPropTemplate = R"("Prop": {"name": "Prop", "components": [{"type": "Body2D"}]})";

std::string Spawner(const std::string& fields) {
  return R"({"name": "Spawner", "position": [1, 1, 3], "components": [{"type": "UpDownSpawner",
      "backgroundProp": "Prop", "bottomSpawnPosY": -4, "upSpawnPosY": 4, )" + fields + "}]}";
}

using UpDownSpawnerTest = DecorTest;

TEST_F(UpDownSpawnerTest, WaitsFirstThenDrawsSideXSpeedAndDriftInThatOrder) {
  Random::Seed(0);
  struct Draw {
    float wait;
    bool down;
    float x, speed;
    int drift;
  } expected[3];
  for (auto& d : expected) {
    d.wait = Random::Range(0.3f, 0.5f);
    d.down = Random::Range(2) == 0;
    d.x = Random::Range(-3.0f, 3.0f);
    d.speed = Random::Range(1.0f, 2.0f);
    d.drift = Random::Range(3);
  }

  TestWorld tw;
  tw.LoadScenes({{"S", Scene({Spawner(R"("minSpawnPosX": -3, "maxSpawnPosX": 3, "minTimeToSpawns": 0.3,
      "maxTimeToSpawns": 0.5, "minSpeed": 1, "maxSpeed": 2, "isMovingX": true)")},
                             kPropTemplate)}});
  tw.Frames(1);
  float waitFrom = Time::GameSeconds();
  for (int i = 0; i < 3; ++i) {
    const Draw& d = expected[i];
    while (Time::GameSeconds() + 1.0f / 60 + 1e-6f < waitFrom + d.wait) {
      tw.Frames(1);
      ASSERT_EQ(AllNamed("Prop").size(), static_cast<std::size_t>(i)) << "too early at " << Time::GameSeconds();
    }
    tw.Frames(1);
    waitFrom = Time::GameSeconds();
    auto props = AllNamed("Prop");
    ASSERT_EQ(props.size(), static_cast<std::size_t>(i + 1)) << "prop " << i;
    SceneObject* p = props.back();
    EXPECT_FLOAT_EQ(p->position().x, d.x) << "prop " << i;
    EXPECT_FLOAT_EQ(p->position().y, d.down ? 4.0f : -4.0f) << "prop " << i;
    EXPECT_FLOAT_EQ(p->position().z, 0.0f) << "vertical props lie at depth 0";
    EXPECT_FLOAT_EQ(p->localScale().y, d.down ? -1.0f : 1.0f) << "mirrored when moving down";
    const Vector2 v = p->Get<Body2D>()->velocity;
    EXPECT_FLOAT_EQ(v.y, d.down ? -d.speed : d.speed) << "prop " << i;
    EXPECT_FLOAT_EQ(v.x, d.drift == 1 ? 2.0f : d.drift == 2 ? -2.0f : 0.0f) << "prop " << i;
  }
}

TEST_F(UpDownSpawnerTest, PropsStartOnTheirLineAndGoOnceHalfAUnitPastTheOther) {
  struct Case {
    const char* name;
    const char* sides;
    float startY;
  } cases[] = {
      {"from the bottom only", R"("spawnFromBottom": true, "spawnFromUp": false)", -4},
      {"from the top only", R"("spawnFromBottom": false, "spawnFromUp": true)", 4},
      {"neither: from the top", R"("spawnFromBottom": false, "spawnFromUp": false)", 4},
  };
  for (const auto& c : cases) {
    GameController::ResetSharedState();
    TestWorld tw;
    // The first wait is short, every later one longer than the test.
    tw.LoadScenes({{"S", Scene({Spawner(std::string(c.sides) + R"(, "minTimeToSpawns": 0.1, "maxTimeToSpawns": 0.1,
        "minSpeed": 6, "maxSpeed": 6, "isMovingX": false)")},
                               kPropTemplate)}});
    int frames = 0;
    while (AllNamed("Prop").empty() && frames++ < 30) tw.Frames(1);
    auto props = AllNamed("Prop");
    ASSERT_EQ(props.size(), 1u) << c.name;
    Ref<SceneObject> prop(props[0]->shared());
    EXPECT_FLOAT_EQ(prop->position().y, c.startY) << c.name;
    EXPECT_FLOAT_EQ(prop->Get<Body2D>()->velocity.x, 0.0f) << c.name << ": no drift";
    const bool up = c.startY < 0;
    float lastY = prop->position().y;
    for (frames = 0; frames < 240; ++frames) {
      tw.Frames(1);
      if (!prop) break;
      lastY = prop->position().y;
      if (up)
        ASSERT_LE(lastY, 4.5f) << c.name;
      else
        ASSERT_GE(lastY, -4.5f) << c.name;
    }
    ASSERT_FALSE(prop) << c.name;
    const float frameTravel = 6 * 0.04f + 1e-4f;
    if (up)
      EXPECT_GT(lastY, 4.5f - frameTravel) << c.name;
    else
      EXPECT_LT(lastY, -4.5f + frameTravel) << c.name;
  }
}

}  // namespace
}  // namespace hj::test::decor
