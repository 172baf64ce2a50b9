// The reset touch target: raises IsGameOver or Reset, never lowers either.
#include "shell/reset_game.h"
#include "nav_fixture.h"

namespace hj::test::nav {
namespace {

struct FlagCase {
  bool isGameOver;  // the component's field
  bool gameOverBefore, resetBefore;
  bool gameOverAfter, resetAfter;
};

class ResetGameTest : public NavTest {};

TEST_F(ResetGameTest, TouchRaisesTheMarkedFlagOnly) {
  const FlagCase cases[] = {
      {false, false, false, false, true},
      {true, false, false, true, false},
      {false, true, true, true, true},  // nothing is lowered
      {true, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("isGameOver ") + (c.isGameOver ? "true" : "false") + ", flags before " +
                 std::to_string(c.gameOverBefore) + std::to_string(c.resetBefore));
    GameController::ResetSharedState();
    StartInMenu(TouchTarget("Reset", std::string(R"({"type": "ResetGame", "isGameOver": )") +
                                         (c.isGameOver ? "true" : "false") + "}"));
    GameController::SetIsGameOver(c.gameOverBefore);
    GameController::SetReset(c.resetBefore);
    tw.Tap(kTargetX, kTargetY);
    EXPECT_EQ(GameController::IsGameOver(), c.gameOverAfter);
    EXPECT_EQ(GameController::Reset(), c.resetAfter);
    EXPECT_EQ(tw.SceneName(), "MenuScene");
  }
}

}  // namespace
}  // namespace hj::test::nav
