// The break control: back to the remembered scene, forgetting it, or home;
// by its button or the Back key. Its lookup falls back to Singleton.
#include "platform/ui.h"
#include "shell/break_script.h"
#include "nav_fixture.h"

namespace hj::test::nav {
namespace {

const char* kBreakButton = R"({"name": "Break", "components": [
    {"type": "InterfaceRect", "anchor": [0, 0], "position": [50, 50], "size": [80, 80]},
    {"type": "BreakScript"},
    {"type": "Button", "onPress": [{"operation": "Button_Home_Click"}]}]})";

struct BreakCase {
  const char* parent;
  bool byBackKey;
  const char* sceneAfter;
};

class BreakScriptTest : public NavTest {};

TEST_F(BreakScriptTest, GoesBackToTheRememberedSceneAndForgetsIt) {
  const BreakCase cases[] = {
      {"MainScene", false, "MainScene"},
      {"MainScene", true, "MainScene"},
      {"", false, "HomeScene"},
      {"", true, "HomeScene"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("ParentScene \"") + c.parent + (c.byBackKey ? "\", Back key" : "\", button"));
    GameController::ResetSharedState();
    StartInMenu(kBreakButton);
    GameController::SetParentScene(c.parent);
    if (c.byBackKey)
      PressBack();
    else
      tw.Tap(50, 50);
    EXPECT_EQ(Scene(), c.sceneAfter);
    EXPECT_EQ(GameController::ParentScene(), "");
  }
}

TEST_F(BreakScriptTest, InASceneWithoutAControllerItGoesThroughSingleton) {
  tw.LoadScenes({{"HomeScene", core::ControllerScene()},
                 {"BareScene", std::string(R"({"objects": [)") + kBreakButton + "]}"},
                 {"MainScene", core::ControllerScene()}},
                0);
  GameController::SetParentScene("MainScene");
  core::SceneController(tw.world())->LoadScene("BareScene");
  tw.Frames(2);
  ASSERT_EQ(Scene(), "BareScene");
  const int creations = GameController::ReloadTime();
  PressBack();
  EXPECT_EQ(Scene(), "MainScene");
  EXPECT_EQ(GameController::ParentScene(), "");
  EXPECT_EQ(GameController::ReloadTime(), creations + 1);  // only MainScene's own controller
}

TEST_F(BreakScriptTest, WithNoControllerYetInTheProcessItDoesNothing) {
  tw.LoadScenes({{"BareScene", std::string(R"({"objects": [)") + kBreakButton + "]}"}}, 0);
  ASSERT_EQ(GameController::Singleton, nullptr);
  GameController::SetParentScene("MainScene");
  PressBack();
  Component<Button>("Break")->Click();
  tw.Frames(1);
  EXPECT_EQ(Scene(), "BareScene");
  EXPECT_EQ(GameController::ParentScene(), "MainScene");
}

}  // namespace
}  // namespace hj::test::nav
