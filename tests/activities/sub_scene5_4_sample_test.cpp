// The ghunnah example screen: the nun and mim groups by Category, Index
// ignored.
#include "activities/sub_scene5_4_sample.h"

#include "forms_fixture.h"

namespace hj::test::forms {
namespace {

class GhunnahScreenTest : public FormsTest {};

TEST_F(GhunnahScreenTest, ShowsTheGroupChosenByCategory) {
  struct Case {
    int category, index;
    const char *title, *letter, *group;
    const char* texts[3];
  };
  const Case cases[] = {
      {1, 0, "Nun Tasydid", "nn", "nun", {"innamaa", "kaannahum", "jahannamu"}},
      {0, 0, "Mim Tasydid", "mm", "mim", {"tsumma", "fa mimmaa", "khoirummimmaa"}},
      // Every value but 1 is the mim group; Index plays no part.
      {5, 0, "Mim Tasydid", "mm", "mim", {"tsumma", "fa mimmaa", "khoirummimmaa"}},
      {1, 99, "Nun Tasydid", "nn", "nun", {"innamaa", "kaannahum", "jahannamu"}},
      {-1, -7, "Mim Tasydid", "mm", "mim", {"tsumma", "fa mimmaa", "khoirummimmaa"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.index));
    StartBundled("GhunnahScene", c.category, c.index);
    EXPECT_EQ(TextOf("Title"), c.title);
    EXPECT_EQ(TextOf("Subtitle"), std::string("Hukum Ghunnah: ") + c.title);
    EXPECT_EQ(SpriteOf("Letter"), std::string("Pictures/sukun_green/") + c.letter);
    for (int r = 0; r < 3; ++r) {
      const std::string word = "Word" + std::to_string(r + 1);
      const std::string name = std::string(c.group) + "_tasydid_" + std::to_string(r + 1);
      EXPECT_EQ(SpriteOf(word), "Pictures/ghunnah_samples/" + name);
      EXPECT_EQ(TextOf(word + "Text"), c.texts[r]);
      EXPECT_EQ(ClipOf(word), "Sounds/ghunnah/" + name);
      EXPECT_FALSE(Playing(word));
    }
    EXPECT_FALSE(tw.ErrorLogged());
  }
}

TEST_F(GhunnahScreenTest, TouchingAWordSaysIt) {
  StartBundled("GhunnahScene", 1);
  TapOn("Word3");
  EXPECT_TRUE(Playing("Word3"));
  EXPECT_FALSE(Playing("Word1"));
}

}  // namespace
}  // namespace hj::test::forms
