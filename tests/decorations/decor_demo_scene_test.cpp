// The decorations demo as bundled: props drift across and rise, a touched
// balloon leaves a short sparkle, and a seeded headless run repeats exactly.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "decor_fixture.h"
#include "platform/scenes.h"
#include "support/run_binary.h"

namespace hj::test::decor {
namespace {

using DecorDemoSceneTest = DecorTest;

TEST_F(DecorDemoSceneTest, BalloonsRiseAndATouchedOneLeavesASparkleThatGoes) {
  TestWorld tw;
  ASSERT_TRUE(tw.LoadBundled("DecorDemoScene"));
  ASSERT_EQ(Scenes::Active().name, "DecorDemoScene");
  // Wait until a balloon is well inside the window.
  SceneObject* balloon = nullptr;
  for (int f = 0; f < 1200 && !balloon; ++f) {
    tw.Frames(1);
    for (auto* b : AllNamed("Balloon"))
      if (b->position().y > -3 && b->position().y < 3 && std::abs(b->position().x) < 6) balloon = b;
  }
  ASSERT_NE(balloon, nullptr) << "no balloon rose into view";
  EXPECT_FALSE(AllNamed("Cloud").empty()) << "clouds drift across too";
  const float y0 = balloon->position().y;
  tw.Frames(6);
  EXPECT_GT(balloon->position().y, y0) << "balloons rise";

  Ref<SceneObject> touched(balloon->shared());
  const Vector3 where = balloon->position();
  Vector3 s = ScreenOf(where);
  tw.Tap(s.x, s.y);
  EXPECT_FALSE(touched);
  auto sparkles = AllNamed("Sparkle");
  ASSERT_EQ(sparkles.size(), 1u);
  EXPECT_NEAR(sparkles[0]->position().y, where.y, 0.1f);
  tw.Frames(40);  // its lifetime is 0.6 s
  EXPECT_TRUE(AllNamed("Sparkle").empty());
}

TEST_F(DecorDemoSceneTest, ASeededHeadlessRunRepeatsExactly) {
  std::string dumps[2];
  for (auto& d : dumps) {
    const std::string file = TempPath(".json");
    RunResult run = RunHijaiyah({"--headless", "--scene", "DecorDemoScene", "--seed", "7", "--frames", "900",
                                 "--dump", file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    d = ReadText(file);
  }
  EXPECT_EQ(dumps[0], dumps[1]);
  auto state = nlohmann::json::parse(dumps[0]);
  int clouds = 0, balloons = 0;
  for (const auto& o : state["objects"]) {
    clouds += o["name"] == "Cloud";
    balloons += o["name"] == "Balloon";
  }
  EXPECT_GT(clouds, 0);
  EXPECT_GT(balloons, 0);
}

}  // namespace
}  // namespace hj::test::decor
