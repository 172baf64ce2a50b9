// The joined-forms page: what it shows and says for a letter, an index
// outside the lists, stepping and the touches.
#include "activities/connect_script.h"

#include "forms_fixture.h"

namespace hj::test::forms {
namespace {

class ConnectScriptTest : public FormsTest {};

struct PageCase {
  int category, index;
  const char* letter;                   // name in the letter lists
  const char* description;
  const char* sound;                    // the letter's clip, shared by the joined forms
  const char* words[3];
  const char* wordTexts[3];
};

TEST_F(ConnectScriptTest, ShowsTheLetterItsFormsAndWords) {
  const PageCase cases[] = {
      {0, 1, "ba", "ba", "Sounds/hijaiyah/ba", {"batatsa", "tabatsa", "tsataba"},
       {"ba ta tsa", "ta ba tsa", "tsa ta ba"}},
      {0, 27, "lamalif", "lam-alif", "Sounds/hijaiyah/lamalif", {"laatahzan", "falaama", "wakiilan"},
       {"laa tah zan", "fa laa ma", "wa kii lan"}},
      // The pictures follow Index alone; the description and the shared
      // clip follow the category too.
      {2, 1, "ba", "bi", "Sounds/kasroh/bi", {"batatsa", "tabatsa", "tsataba"},
       {"ba ta tsa", "ta ba tsa", "tsa ta ba"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("category ") + std::to_string(c.category) + ", index " + std::to_string(c.index));
    GameController::SetIsReading(false);
    StartBundled("ConnectScene", c.category, c.index);
    const std::string letter = c.letter;
    EXPECT_TRUE(GameController::IsReading());
    EXPECT_EQ(SpriteOf("Letter"), "Pictures/hijaiyah_green/" + letter);
    EXPECT_EQ(ClipOf("Letter"), c.sound);
    EXPECT_EQ(TextOf("Description"), c.description);
    for (int k = 1; k <= 3; ++k) {
      const std::string form = "Form" + std::to_string(k), sample = "Sample" + std::to_string(k);
      EXPECT_EQ(SpriteOf(form), "Pictures/hijaiyah_connect/" + letter + "_" + std::to_string(k));
      EXPECT_EQ(ClipOf(form), c.sound);
      EXPECT_EQ(SpriteOf(sample), std::string("Pictures/hijaiyah_samples/") + c.words[k - 1]);
      EXPECT_EQ(ClipOf(sample), std::string("Sounds/connect/") + c.words[k - 1]);
      EXPECT_EQ(TextOf(sample + "Text"), c.wordTexts[k - 1]);
      // Only the letter speaks on start.
      EXPECT_FALSE(Playing(form));
      EXPECT_FALSE(Playing(sample));
    }
    EXPECT_TRUE(Playing("Letter"));
    EXPECT_FALSE(tw.ErrorLogged());
  }
}

TEST_F(ConnectScriptTest, AnIndexOutsideTheListsShowsNothingForTheMissingItems) {
  struct Case {
    int category, index;
    bool letterRow;  // the index is a row of the letter lists
  };
  // Category 9 has 10 items: row 20 is a letter (qof) with no current item.
  for (const Case c : {Case{0, 30, false}, Case{0, -1, false}, Case{9, 20, true}, Case{0, 2147483647, false}}) {
    SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.index));
    StartBundled("ConnectScene", c.category, c.index);
    EXPECT_EQ(SpriteOf("Letter"), c.letterRow ? "Pictures/hijaiyah_green/qof" : "");
    EXPECT_EQ(TextOf("Description"), "");
    EXPECT_EQ(ClipOf("Letter"), "");
    EXPECT_FALSE(Playing("Letter"));
    for (int k = 1; k <= 3; ++k) {
      const std::string n = std::to_string(k);
      EXPECT_EQ(SpriteOf("Form" + n), c.letterRow ? "Pictures/hijaiyah_connect/qof_" + n : "");
      EXPECT_EQ(ClipOf("Form" + n), "");
      EXPECT_EQ(SpriteOf("Sample" + n).empty(), !c.letterRow);
      EXPECT_EQ(ClipOf("Sample" + n).empty(), !c.letterRow);
      EXPECT_EQ(TextOf("Sample" + n + "Text").empty(), !c.letterRow);
    }
    tw.Frames(2);
    EXPECT_EQ(tw.SceneName(), "ConnectScene");
  }
}

TEST_F(ConnectScriptTest, StepButtonsWrapAndShowTheNextLetter) {
  StartBundled("ConnectScene", 0, 29);
  TapOn("NextButton");
  EXPECT_EQ(GameController::Index(), 0);
  EXPECT_EQ(SpriteOf("Letter"), "Pictures/hijaiyah_green/alif");
  EXPECT_TRUE(Playing("Letter"));
  TapOn("PrevButton");
  EXPECT_EQ(GameController::Index(), 29);
  EXPECT_EQ(SpriteOf("Letter"), "Pictures/hijaiyah_green/ya");
}

TEST_F(ConnectScriptTest, TouchesSayTheWordsAndTheLetterNames) {
  StartBundled("ConnectScene", 0, 1);
  tw.Frames(60);  // the letter's own sound has ended
  ASSERT_FALSE(Playing("Letter"));
  TapOn("Sample2");
  EXPECT_TRUE(Playing("Sample2"));
  TapOn("Form3");
  EXPECT_TRUE(Playing("Form3"));

  // The alphabet panel slides in; each letter says its name through the
  // controller.
  TapOn("LettersButton");
  tw.Frames(30);
  TapOn("Letter_jim");
  EXPECT_EQ(ClipOf("GameController"), "Sounds/Alphabets/jim");
  EXPECT_TRUE(Playing("GameController"));
  TapOn("LetterPanelClose");
  tw.Frames(30);
  TapOn("Letter_kaf");  // hidden again: takes no touch
  EXPECT_EQ(ClipOf("GameController"), "Sounds/Alphabets/jim");
}

TEST_F(ConnectScriptTest, WithoutAControllerInTheSceneADetachedOneServes) {
  Start(R"({"objects": [
    {"name": "Letter", "components": [{"type": "Image"}, {"type": "AudioSource"}]},
    {"name": "Description", "components": [{"type": "Text"}]},
    {"name": "Connect", "components": [{"type": "ConnectScript", "picImage_0": "Letter",
                                        "textDescription": "Description"}]}]})",
        0, 5);
  EXPECT_EQ(SpriteOf("Letter"), "Pictures/hijaiyah_green/ha");
  EXPECT_EQ(TextOf("Description"), "ḥa");
  EXPECT_TRUE(Playing("Letter"));
  EXPECT_EQ(GameController::ReloadTime(), 0);
}

}  // namespace
}  // namespace hj::test::forms
