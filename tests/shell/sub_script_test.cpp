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

class SubScriptTest : public NavTest {};

TEST_F(SubScriptTest, OnlyTheBackKeyLeaves) {
  StartInMenu(HomeButton(""));
  tw.KeyDown(Key::P);
  tw.Frames(3);
  EXPECT_EQ(tw.SceneName(), "MenuScene");
  tw.KeyDown(Key::Escape);
  tw.Frames(1);
  ASSERT_EQ(tw.SceneName(), "HomeScene");
}

}  // namespace
}  // namespace hj::test::nav
