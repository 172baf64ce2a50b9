// The break control's lookup falls back to Singleton; where it leads by its
// button or the Back key is in the Back-rule table (tests/app/back_rule_test.cpp).
#include "platform/ui.h"
#include "shell/break_script.h"
#include "nav_fixture.h"

namespace hj::test::nav {
namespace {

// A single object without a scene around it, so each test wraps it in an object list that holds no
// controller.
const char* kBreakButton = R"({"name": "Break", "components": [
    {"type": "InterfaceRect", "anchor": [0, 0], "position": [50, 50], "size": [80, 80]},
    {"type": "BreakScript"},
    {"type": "Button", "onPress": [{"operation": "Button_Home_Click"}]}]})";

class BreakScriptTest : public NavTest {};

TEST_F(BreakScriptTest, InASceneWithoutAControllerItGoesThroughSingleton) {
  tw.LoadScenes({{"HomeScene", ControllerScene()},
                 {"BareScene", std::string(R"({"objects": [)") + kBreakButton + "]}"},
                 {"MainScene", ControllerScene()}},
                0);
  GameController::SetParentScene("MainScene");
  // The start scene's controller makes this load, so one has already existed by the time the bare
  // scene is reached.
  core::SceneController(tw.world())->LoadScene("BareScene");
  tw.Frames(2);
  ASSERT_EQ(tw.SceneName(), "BareScene");
  // Read after the bare scene has loaded, so that earlier creations are already counted.
  const int creations = GameController::ReloadTime();
  tw.PressBack();
  EXPECT_EQ(tw.SceneName(), "MainScene");
  // Going back uses up the stored parent scene.
  EXPECT_EQ(GameController::ParentScene(), "");
  EXPECT_EQ(GameController::ReloadTime(), creations + 1);  // only MainScene's own controller
}

TEST_F(BreakScriptTest, WithNoControllerYetInTheProcessItDoesNothing) {
  tw.LoadScenes({{"BareScene", std::string(R"({"objects": [)") + kBreakButton + "]}"}}, 0);
  // With a controller left in the process, the rest would prove nothing, so the test stops here.
  ASSERT_EQ(GameController::Singleton, nullptr);
  GameController::SetParentScene("MainScene");
  tw.PressBack();
  // Both ways in are tried, the Back key and the button. The parent scene must stay stored as
  // well, since nothing was left.
  tw.Component<Button>("Break").Click();
  tw.Frames(1);
  EXPECT_EQ(tw.SceneName(), "BareScene");
  EXPECT_EQ(GameController::ParentScene(), "MainScene");
}

}  // namespace
}  // namespace hj::test::nav
