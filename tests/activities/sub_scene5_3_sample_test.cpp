// The idghom example screen: the group by Category, the row by Index, and a
// row outside the group.
#include "activities/sub_scene5_3_sample.h"

#include "forms_fixture.h"

namespace hj::test::forms {
namespace {

class IdghomScreenTest : public FormsTest {};

TEST_F(IdghomScreenTest, ShowsTheExampleOfTheGroupAndRow) {
  struct Case {
    int category, index;
    const char *title, *pair, *example, *text;
  };
  const Case cases[] = {
      {0, 0, "Contoh Idghom Mutamatsilain", "b_ba", "idghom1_1", "idhrib bi'ashooka"},
      {0, 3, "Contoh Idghom Mutamatsilain", "ng_nga", "idghom1_4", "lam tastati' 'alaihi"},
      {1, 2, "Contoh Idghom Mutaqoribain", "b_ma", "idghom2_3", "irkam ma'anaa"},
      {2, 5, "Contoh Mutajanisain", "ts_dza", "idghom3_6", "yalhadz dzalika"},
      // Every other category shows group 1.
      {7, 1, "Contoh Idghom Mutamatsilain", "t_ta", "idghom1_2", "robihat tijaarotuhum"},
      {-1, 4, "Contoh Idghom Mutamatsilain", "h1_ha1", "idghom1_5", "yukrihhunna"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.index));
    StartBundled("IdghomScene", c.category, c.index);
    EXPECT_EQ(TextOf("Title"), c.title);
    EXPECT_EQ(TextOf("Subtitle"), std::string("Contoh: ") + c.title);
    EXPECT_EQ(SpriteOf("Pair"), std::string("Pictures/idghom/") + c.pair);
    EXPECT_EQ(SpriteOf("Phrase"), std::string("Pictures/idghom_samples/") + c.example);
    EXPECT_EQ(TextOf("PhraseText"), c.text);
    EXPECT_EQ(ClipOf("Phrase"), std::string("Sounds/idghom/") + c.example);
    EXPECT_FALSE(Playing("Phrase"));  // silent until touched
    EXPECT_FALSE(tw.ErrorLogged());
  }
}

TEST_F(IdghomScreenTest, TouchingThePhraseOrItsTextSaysIt) {
  for (const char* target : {"Phrase", "PhraseText"}) {
    StartBundled("IdghomScene", 1, 0);
    TapOn(target);
    EXPECT_TRUE(Playing("Phrase")) << target;
  }
}

TEST_F(IdghomScreenTest, ARowOutsideTheGroupShowsNoExample) {
  struct Case {
    int category, index;
    const char* title;
  };
  for (const Case c : {Case{1, 3, "Contoh Idghom Mutaqoribain"}, Case{0, -1, "Contoh Idghom Mutamatsilain"},
                       Case{2, 99, "Contoh Mutajanisain"}, Case{9, -2147483647 - 1, "Contoh Idghom Mutamatsilain"}}) {
    SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.index));
    StartBundled("IdghomScene", c.category, c.index);
    EXPECT_EQ(TextOf("Title"), c.title);
    EXPECT_EQ(SpriteOf("Pair"), "");
    EXPECT_EQ(SpriteOf("Phrase"), "");
    EXPECT_EQ(TextOf("PhraseText"), "");
    EXPECT_EQ(ClipOf("Phrase"), "");
    TapOn("Phrase");
    EXPECT_FALSE(Playing("Phrase"));
    EXPECT_EQ(tw.SceneName(), "IdghomScene");
  }
}

}  // namespace
}  // namespace hj::test::forms
