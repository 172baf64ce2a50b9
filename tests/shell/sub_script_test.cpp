// The home control of a sub-scene: its own parentScene, else home, by its
// button or the Back key; the controller's remembered scene plays no part.
#include "platform/ui.h"
#include "shell/sub_script.h"
#include "nav_fixture.h"

namespace hj::test::nav {
namespace {

std::string HomeButton(const std::string& parentScene) {
  return R"({"name": "HomeButton", "components": [
      {"type": "InterfaceRect", "anchor": [0, 0], "position": [50, 50], "size": [80, 80]},
      {"type": "SubScript", "parentScene": ")" +
         parentScene + R"("},
      {"type": "Button", "onPress": [{"operation": "Button_Home_Click"}]}]})";
}

struct SubCase {
  const char* parentScene;  // the component's own field
  bool byBackKey;
  const char* sceneAfter;
};

class SubScriptTest : public NavTest {};

TEST_F(SubScriptTest, GoesToItsOwnParentOrHome) {
  const SubCase cases[] = {
      {"", false, "HomeScene"},
      {"", true, "HomeScene"},
      {"MainScene", false, "MainScene"},
      {"MainScene", true, "MainScene"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("parentScene \"") + c.parentScene + (c.byBackKey ? "\", Back key" : "\", button"));
    GameController::ResetSharedState();
    GameController::SetParentScene("MainScene");  // not what an empty field follows
    StartInMenu(HomeButton(c.parentScene));
    if (c.byBackKey)
      PressBack();
    else
      tw.Tap(50, 50);
    EXPECT_EQ(Scene(), c.sceneAfter);
    EXPECT_EQ(tw.world().activeScene().buildIndex, std::string(c.sceneAfter) == "HomeScene" ? 0 : 2);
    EXPECT_EQ(GameController::ParentScene(), "MainScene");
  }
}

TEST_F(SubScriptTest, OnlyTheBackKeyLeaves) {
  StartInMenu(HomeButton(""));
  tw.world().QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(Key::P)});
  tw.Frames(3);
  EXPECT_EQ(Scene(), "MenuScene");
  tw.world().QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(Key::Escape)});
  tw.Frames(1);
  ASSERT_EQ(Scene(), "HomeScene");
}

}  // namespace
}  // namespace hj::test::nav
