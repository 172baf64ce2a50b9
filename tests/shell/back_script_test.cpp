// The back touch target answers touches on itself alone; where a touch
// leads is in the Back-rule table (tests/app/back_rule_test.cpp).
#include "shell/back_script.h"
#include "nav_fixture.h"

namespace hj::test::nav {
namespace {

class BackScriptTest : public NavTest {};

TEST_F(BackScriptTest, ATouchBesideTheTargetDoesNothing) {
  StartInMenu(TouchTarget("Back", R"({"type": "BackScript"})"));
  GameController::SetParentScene("MainScene");
  tw.Tap(kTargetX + 100, kTargetY);  // two units right of a target one unit wide each side
  tw.Frames(1);
  EXPECT_EQ(tw.SceneName(), "MenuScene");
}

}  // namespace
}  // namespace hj::test::nav
