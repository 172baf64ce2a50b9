// The back touch target: to the remembered scene, which stays remembered,
// or home when none is.
#include "shell/back_script.h"
#include "nav_fixture.h"

namespace hj::test::nav {
namespace {

class BackScriptTest : public NavTest {};

TEST_F(BackScriptTest, TouchGoesToTheRememberedSceneAndKeepsIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"MainScene", "MainScene"},
      {"", "HomeScene"},
      {"NoSuchScene", "MenuScene"},  // ignored by the engine; nothing else happens
  };
  for (const auto& [parent, after] : cases) {
    SCOPED_TRACE(std::string("ParentScene \"") + parent + "\"");
    GameController::ResetSharedState();
    StartInMenu(TouchTarget("Back", R"({"type": "BackScript"})"));
    GameController::SetParentScene(parent);
    TouchTargetAtOrigin();
    EXPECT_EQ(Scene(), after);
    EXPECT_EQ(GameController::ParentScene(), parent);
  }
}

TEST_F(BackScriptTest, ATouchBesideTheTargetDoesNothing) {
  StartInMenu(TouchTarget("Back", R"({"type": "BackScript"})"));
  GameController::SetParentScene("MainScene");
  tw.Tap(kTargetX + 100, kTargetY);  // two units right of a target one unit wide each side
  tw.Frames(1);
  EXPECT_EQ(Scene(), "MenuScene");
}

}  // namespace
}  // namespace hj::test::nav
