// The ghunnah switch: between the mim group (Category 0) and the nun group
// (Category 1), from any category.
#include "activities/set_index_controller5_4.h"

#include "forms_fixture.h"

namespace hj::test::forms {
namespace {

class GhunnahSwitchTest : public FormsTest {};

TEST_F(GhunnahSwitchTest, SwitchesBetweenTheNunAndMimGroups) {
  struct Case {
    int from, to;
    const char* shown;
  };
  for (const Case c : {Case{0, 1, "Nun Tasydid"}, Case{1, 0, "Mim Tasydid"}, Case{5, 0, "Mim Tasydid"},
                       Case{-1, 0, "Mim Tasydid"}}) {
    SCOPED_TRACE(c.from);
    StartBundled("GhunnahScene", c.from);
    const int loads = GameController::ReloadTime();
    TapOn("SwitchButton");
    EXPECT_EQ(GameController::Category(), c.to);
    EXPECT_EQ(GameController::ReloadTime(), loads + 1);
    EXPECT_EQ(TextOf("Title"), c.shown);
  }
}

TEST_F(GhunnahSwitchTest, FromAnotherCategoryTheFirstPressKeepsMimAndTheSecondShowsNun) {
  StartBundled("GhunnahScene", 4);
  EXPECT_EQ(TextOf("Title"), "Mim Tasydid");
  TapOn("SwitchButton");
  EXPECT_EQ(TextOf("Title"), "Mim Tasydid");
  TapOn("SwitchButton");
  EXPECT_EQ(TextOf("Title"), "Nun Tasydid");
  EXPECT_EQ(SpriteOf("Letter"), "Pictures/sukun_green/nn");
  TapOn("SwitchButton");
  EXPECT_EQ(GameController::Category(), 0);
}

}  // namespace
}  // namespace hj::test::forms
