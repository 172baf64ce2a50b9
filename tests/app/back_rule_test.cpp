// The Back rule of every scene in one table: the Back key or the scene's
// own back or home control, pressed with a given remembered parent scene,
// leads to one scene and leaves one remembered parent. Two small scenes
// after the app's own show the controls no bundled scene sets up that way:
// a home control with its own parent scene, and the back touch target.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/game_controller.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

const std::vector<std::pair<std::string, std::string>> kProbeScenes = {
    {"SubToBoardScene", ControllerScene(R"({"name": "HomeButton", "components": [
        {"type": "InterfaceRect", "anchor": [0, 0], "position": [50, 50], "size": [80, 80]},
        {"type": "SubScript", "parentScene": "MainScene"},
        {"type": "Button", "onPress": [{"operation": "Button_Home_Click"}]}]})")},
    {"BackTargetScene", ControllerScene(R"({"name": "Camera", "position": [0, 0, -10],
        "components": [{"type": "Camera", "isMain": true, "halfHeight": 5}]},
      {"name": "Back", "components": [{"type": "CollisionBox", "size": [2, 2, 1]}, {"type": "BackScript"}]})")},
};

constexpr const char* kKey = "";  // the Back key rather than a control

struct BackCase {
  const char* scene;
  const char* control;  // the object tapped, or kKey
  const char* parentBefore;
  const char* sceneAfter;
  const char* parentAfter;
};

std::string Describe(const BackCase& c) {
  return std::string(c.scene) + " by " + (*c.control ? c.control : "the Back key") + ", parent \"" + c.parentBefore +
         "\"";
}

const BackCase kCases[] = {
    // The letter board, practice, quiz and the example screens go back to the
    // remembered scene and forget it; with none remembered, home.
    {"MainScene", kKey, "PracticeScene", "PracticeScene", ""},
    {"MainScene", "BackButton", "PracticeScene", "PracticeScene", ""},
    {"MainScene", kKey, "", "HomeScene", ""},
    {"MainScene", "BackButton", "", "HomeScene", ""},
    {"PracticeScene", kKey, "MainScene", "MainScene", ""},
    {"PracticeScene", "BackButton", "MainScene", "MainScene", ""},
    {"PracticeScene", kKey, "", "HomeScene", ""},
    {"PracticeScene", "BackButton", "", "HomeScene", ""},
    {"QuizScene", kKey, "DemoScene", "DemoScene", ""},
    {"QuizScene", "BackButton", "DemoScene", "DemoScene", ""},
    {"QuizScene", kKey, "", "HomeScene", ""},
    {"QuizScene", "BackButton", "", "HomeScene", ""},
    {"IdghomScene", kKey, "MainScene", "MainScene", ""},
    {"IdghomScene", "BackButton", "MainScene", "MainScene", ""},
    {"IdghomScene", kKey, "", "HomeScene", ""},
    {"IdghomScene", "BackButton", "", "HomeScene", ""},
    {"GhunnahScene", kKey, "MainScene", "MainScene", ""},
    {"GhunnahScene", "BackButton", "MainScene", "MainScene", ""},
    {"GhunnahScene", kKey, "", "HomeScene", ""},
    {"GhunnahScene", "BackButton", "", "HomeScene", ""},
    // The break control (look-alikes, tracing) does the same.
    {"LookAlikeScene", kKey, "MainScene", "MainScene", ""},
    {"LookAlikeScene", "BackButton", "", "HomeScene", ""},
    {"TracingScene", kKey, "TracingMenuScene", "TracingMenuScene", ""},
    {"TracingScene", "BackButton", "TracingMenuScene", "TracingMenuScene", ""},
    {"TracingScene", kKey, "", "HomeScene", ""},
    // The item view and the joined forms go to the letter board by name and
    // keep what is remembered.
    {"PlayScene", kKey, "PracticeScene", "MainScene", "PracticeScene"},
    {"PlayScene", "HomeButton", "PracticeScene", "MainScene", "PracticeScene"},
    {"PlayScene", kKey, "", "MainScene", ""},
    {"ConnectScene", kKey, "HomeScene", "MainScene", "HomeScene"},
    {"ConnectScene", "BackButton", "HomeScene", "MainScene", "HomeScene"},
    // Training goes home and keeps what is remembered.
    {"TrainingScene", kKey, "DemoScene", "HomeScene", "DemoScene"},
    {"TrainingScene", "HomeButton", "DemoScene", "HomeScene", "DemoScene"},
    // The menus and the pages with a home control of no parent of their own go
    // home whatever is remembered, and keep it.
    {"LearnMenuScene", kKey, "MainScene", "HomeScene", "MainScene"},
    {"LearnMenuScene", "HomeButton", "MainScene", "HomeScene", "MainScene"},
    {"PracticeMenuScene", kKey, "MainScene", "HomeScene", "MainScene"},
    {"PracticeMenuScene", "HomeButton", "", "HomeScene", ""},
    {"QuizMenuScene", kKey, "MainScene", "HomeScene", "MainScene"},
    {"QuizMenuScene", "HomeButton", "MainScene", "HomeScene", "MainScene"},
    {"TrainingMenuScene", kKey, "MainScene", "HomeScene", "MainScene"},
    {"TrainingMenuScene", "HomeButton", "MainScene", "HomeScene", "MainScene"},
    {"ConnectMenuScene", kKey, "MainScene", "HomeScene", "MainScene"},
    {"ConnectMenuScene", "HomeButton", "MainScene", "HomeScene", "MainScene"},
    {"TajwidMenuScene", kKey, "MainScene", "HomeScene", "MainScene"},
    {"TajwidMenuScene", "HomeButton", "MainScene", "HomeScene", "MainScene"},
    {"TracingMenuScene", kKey, "MainScene", "HomeScene", "MainScene"},
    {"TracingMenuScene", "HomeButton", "MainScene", "HomeScene", "MainScene"},
    {"ReportScene", kKey, "MainScene", "HomeScene", "MainScene"},
    {"ReportScene", "HomeButton", "MainScene", "HomeScene", "MainScene"},
    {"ColouringScene", kKey, "MainScene", "HomeScene", "MainScene"},
    {"ColouringScene", "HomeButton", "MainScene", "HomeScene", "MainScene"},
    {"DecorDemoScene", kKey, "MainScene", "HomeScene", "MainScene"},
    {"DecorDemoScene", "HomeButton", "", "HomeScene", ""},
    // A home control with a parent scene of its own goes there, whatever is
    // remembered.
    {"SubToBoardScene", kKey, "", "MainScene", ""},
    {"SubToBoardScene", "HomeButton", "", "MainScene", ""},
    {"SubToBoardScene", kKey, "PlayScene", "MainScene", "PlayScene"},
    {"SubToBoardScene", "HomeButton", "PlayScene", "MainScene", "PlayScene"},
    // The back touch target goes to the remembered scene and keeps it; a name
    // of no scene is ignored; it does not answer the Back key.
    {"BackTargetScene", "Back", "MainScene", "MainScene", "MainScene"},
    {"BackTargetScene", "Back", "", "HomeScene", ""},
    {"BackTargetScene", "Back", "NoSuchScene", "BackTargetScene", "NoSuchScene"},
    {"BackTargetScene", kKey, "MainScene", "BackTargetScene", "MainScene"},
};

void PrintTo(const BackCase& c, std::ostream* out) { *out << Describe(c); }

class BackRule : public ::testing::TestWithParam<BackCase> {
 protected:
  void SetUp() override { GameController::ResetSharedState(); }
  void TearDown() override { GameController::ResetSharedState(); }
};

TEST_P(BackRule, LeadsToOneSceneAndLeavesOneRememberedParent) {
  const BackCase& c = GetParam();
  GameController::SetCategory(1);
  GameController::SetIndex(3);
  TestWorld tw;
  ASSERT_TRUE(tw.LoadBundled(c.scene, kProbeScenes));
  tw.Frames(2);
  GameController::SetParentScene(c.parentBefore);
  if (*c.control)
    tw.TapObject(c.control);
  else
    tw.PressBack();
  tw.Frames(1);
  EXPECT_EQ(tw.SceneName(), c.sceneAfter);
  if (std::string(c.sceneAfter) == "HomeScene") {
    EXPECT_EQ(tw.BuildIndex(), 0);
  }
  EXPECT_EQ(GameController::ParentScene(), c.parentAfter);
}

INSTANTIATE_TEST_SUITE_P(EveryScene, BackRule, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BackCase>& info) {
                           std::string n = Describe(info.param);
                           std::string out;
                           for (char ch : n)
                             if (std::isalnum(static_cast<unsigned char>(ch))) out += ch;
                           return out + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace hj::test
