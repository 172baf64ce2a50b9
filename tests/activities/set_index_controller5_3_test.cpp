// Stepping through the idghom examples: wrap-around in each group, the
// categories that show group 1, and indices outside a group.
#include "activities/set_index_controller5_3.h"

#include <climits>

#include "forms_fixture.h"

namespace hj::test::forms {
namespace {

class IdghomStepTest : public FormsTest {};

struct StepCase {
  int category, from;
  bool next;
  int to;
  const char* shown;  // the example on the rebuilt screen; "" for none
};

TEST_F(IdghomStepTest, StepsWrapAtBothEndsAndRebuildTheScreen) {
  const StepCase cases[] = {
      {0, 4, true, 0, "idghom1_1"}, {0, 0, false, 4, "idghom1_5"}, {0, 1, true, 2, "idghom1_3"},
      {1, 2, true, 0, "idghom2_1"}, {1, 0, false, 2, "idghom2_3"}, {1, 1, false, 0, "idghom2_1"},
      {2, 5, true, 0, "idghom3_1"}, {2, 0, false, 5, "idghom3_6"}, {2, 4, true, 5, "idghom3_6"},
      // Any other category shows group 1 and steps through its five rows.
      {7, 4, true, 0, "idghom1_1"}, {-3, 0, false, 4, "idghom1_5"}, {3, 3, true, 4, "idghom1_5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.category) + ": " + std::to_string(c.from) + (c.next ? " next" : " prev"));
    StartBundled("IdghomScene", c.category, c.from);
    const int loads = GameController::ReloadTime();
    TapOn(c.next ? "NextButton" : "PrevButton");
    EXPECT_EQ(GameController::Index(), c.to);
    EXPECT_EQ(GameController::Category(), c.category);
    EXPECT_EQ(GameController::ReloadTime(), loads + 1);
    EXPECT_EQ(tw.SceneName(), "IdghomScene");
    EXPECT_EQ(SpriteOf("Phrase"), std::string("Pictures/idghom_samples/") + c.shown);
  }
}

TEST_F(IdghomStepTest, IndicesOutsideTheGroupStepWithoutHarm) {
  // Each direction tests only the end it moves toward, so a step back from
  // beyond the end stays beyond it and the screen shows no example.
  const StepCase cases[] = {
      {1, 10, true, 0, "idghom2_1"},
      {1, 10, false, 9, ""},
      {0, -5, true, -4, ""},
      {2, -5, false, 5, "idghom3_6"},
      {0, INT_MAX, true, 0, "idghom1_1"},
      {2, INT_MIN, false, 5, "idghom3_6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.category) + ": " + std::to_string(c.from) + (c.next ? " next" : " prev"));
    StartBundled("IdghomScene", c.category, c.from);
    TapOn(c.next ? "NextButton" : "PrevButton");
    EXPECT_EQ(GameController::Index(), c.to);
    EXPECT_EQ(SpriteOf("Phrase"), *c.shown ? std::string("Pictures/idghom_samples/") + c.shown : "");
  }
}

}  // namespace
}  // namespace hj::test::forms
