// Palette swatches: a touch makes the swatch's colour the shared GameColor,
// through the scene's controller or, without one, a detached controller.
#include <gtest/gtest.h>

#include "decor_fixture.h"
#include "platform/audio_source.h"

namespace hj::test::decor {
namespace {

std::string Swatch(const std::string& name, float x, const std::string& colour) {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
         R"(, 0, 0], "components": [{"type": "CollisionQuad"}, {"type": "ChangeColor", "gameColor": )" + colour +
         "}]}";
}

using ChangeColorTest = DecorTest;

TEST_F(ChangeColorTest, ATouchedSwatchSetsTheSharedColour) {
  for (bool withController : {true, false}) {
    GameController::ResetSharedState();
    TestWorld tw;
    tw.LoadScenes({{"S", Scene({Swatch("Green", -2, "[0.2, 0.7, 0.25, 1]"), Swatch("Plain", 2, "[1, 1, 1, 1]")}, "",
                               withController)}});
    tw.Frames(1);
    auto* singleton = GameController::Singleton.get();
    EXPECT_EQ(GameController::GameColor(), (Color{0, 0, 1, 1})) << "opaque blue until a swatch is touched";
    Vector3 s = ScreenOf({-2, 0, 0});
    tw.Tap(s.x, s.y);
    EXPECT_EQ(GameController::GameColor(), (Color{0.2f, 0.7f, 0.25f, 1})) << withController;
    s = ScreenOf({2, 0, 0});
    tw.Tap(s.x, s.y);
    EXPECT_EQ(GameController::GameColor(), (Color{1, 1, 1, 1})) << "a swatch left at its default is white";
    tw.Tap(400, 20);  // beside every swatch
    EXPECT_EQ(GameController::GameColor(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(GameController::Singleton.get(), singleton) << "a detached controller is no scene's controller";
    EXPECT_EQ(GameController::ReloadTime(), withController ? 1 : 0);
  }
}

TEST_F(ChangeColorTest, TheChosenSwatchWearsTheMarkAndASoundPlays) {
  TestWorld tw;
  auto swatch = [](const std::string& name, float x, const std::string& colour) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "components": [{"type": "CollisionQuad"}, {"type": "ChangeColor", "gameColor": )" + colour +
           R"(, "mark": "Mark", "clipChosen": "Audio/SoundPick"}]})";
  };
  tw.LoadScenes({{"S", Scene({swatch("Red", -2, "[1, 0, 0, 1]"), swatch("Blue", 2, "[0, 0, 1, 1]"),
                              R"({"name": "Mark", "position": [0, 4, 0]})"})}});
  tw.Frames(1);
  SceneObject* mark = SceneObject::Find("Mark");
  EXPECT_EQ(mark->position().x, 2) << "the colour chosen at the start, opaque blue, is marked";
  auto* audio = SceneObject::Find("GameController")->Get<AudioSource>();
  EXPECT_FALSE(audio->isPlaying()) << "no sound for the mark at the start";
  const Vector3 s = ScreenOf({-2, 0, 0});
  tw.Tap(s.x, s.y);
  EXPECT_EQ(mark->position().x, -2);
  EXPECT_LT(mark->position().z, 0) << "in front of the swatch";
  ASSERT_TRUE(audio->clip);
  EXPECT_EQ(audio->clip->path(), "Audio/SoundPick");
  EXPECT_TRUE(audio->isPlaying());
  EXPECT_LT(audio->clip->length(), 0.5f) << "a short sound";
}

}  // namespace
}  // namespace hj::test::decor
