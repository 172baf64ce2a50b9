// The index touch targets: step the item with wrap-around and reload.
#include "shell/set_index_controller.h"
#include "nav_fixture.h"

namespace hj::test::nav {
namespace {

struct StepCase {
  bool next;
  int category, from, to;
};

class SetIndexControllerTest : public NavTest {};

TEST_F(SetIndexControllerTest, TouchStepsTheIndexAndReloadsTheScene) {
  const StepCase cases[] = {
      {false, 0, 0, 29}, {true, 0, 29, 0}, {true, 0, 4, 5},  {false, 0, 5, 4},
      {true, 9, 9, 0},   {false, 11, 0, 89}, {true, 7, 26, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.next ? "next" : "prev") + std::string(" in ") + std::to_string(c.category) + " from " +
                 std::to_string(c.from));
    GameController::ResetSharedState();
    StartInMenu(TouchTarget("Step", std::string(R"({"type": "SetIndexController", "isNextIndex": )") +
                                        (c.next ? "true" : "false") + "}"));
    GameController::SetCategory(c.category);
    GameController::SetIndex(c.from);
    GameController::SetParentScene("HomeScene");
    const int creations = GameController::ReloadTime();
    auto* before = core::SceneController(tw.world());
    tw.Tap(kTargetX, kTargetY);
    EXPECT_EQ(GameController::Index(), c.to);
    EXPECT_EQ(tw.SceneName(), "MenuScene");
    EXPECT_NE(core::SceneController(tw.world()), before);
    EXPECT_EQ(GameController::ReloadTime(), creations + 1);
    EXPECT_EQ(GameController::Category(), c.category);
    EXPECT_EQ(GameController::ParentScene(), "HomeScene");
  }
}

TEST_F(SetIndexControllerTest, StepsForwardByDefault) {
  StartInMenu(TouchTarget("Step", R"({"type": "SetIndexController"})"));
  EXPECT_TRUE(tw.Component<SetIndexController>("Step").isNextIndex);
  tw.Tap(kTargetX, kTargetY);
  EXPECT_EQ(GameController::Index(), 1);
}

}  // namespace
}  // namespace hj::test::nav
