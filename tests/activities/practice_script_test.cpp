// Practice: the counter that is also the position, the picture that reveals
// text and sound when touched.
#include <cctype>

#include "activities/practice_script.h"
#include "activity_fixture.h"

namespace hj::test::activities {
namespace {

std::string Upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// What the scene shows for the item at position p of the current category:
// the picture under the upper-case name, the sound not yet started, the text
// set and hidden.
void ExpectTurn(TestWorld& bw, int p) {
  GameController& gc = bw.Component<GameController>("GameController");
  const auto names = gc.GetObjects();
  const auto texts = gc.getTextObjects();
  auto& image = bw.Component<Image>("Picture");
  auto& audio = bw.Component<AudioSource>("Picture");
  auto& text = bw.Component<Text>("Description");
  EXPECT_EQ(GameController::Index(), p);
  EXPECT_EQ(SpritePath(image), gc.getPicturePath(0) + Upper(names[p]));
  EXPECT_NE(image.sprite, nullptr) << "the store ignores letter case";
  EXPECT_EQ(ClipPath(audio), gc.GetAudioLocation());
  EXPECT_NE(audio.clip, nullptr);
  EXPECT_FALSE(audio.isPlaying());
  EXPECT_EQ(text.text, texts[p]);
  EXPECT_FALSE(text.visible());
}

TEST_F(ActivityTest, PracticeStartsAtTheFirstItemWithItsTextHidden) {
  GameController::SetIndex(7);
  TestWorld bw;
  bw.LoadBundled("PracticeScene");
  bw.Frames(1);
  EXPECT_EQ(bw.Component<Text>("Score").text, "Dibaca: 0");
  ExpectTurn(bw, 0);
  EXPECT_EQ(SpritePath(bw.Component<Image>("Picture")), "Pictures/hijaiyah_green/ALIF");
}

TEST_F(ActivityTest, PracticeCounterIsThePositionModuloTheItemCount) {
  struct Case {
    const char* what;
    int category, next, prev;
    int score, position;
  };
  for (const Case& c : {Case{"30 steps wrap to the first letter", 0, 30, 0, 30, 0},
                        Case{"31 steps give the second", 0, 31, 0, 31, 1},
                        Case{"prev at 0 stays at 0", 0, 0, 1, 0, 0},
                        Case{"prev from 5", 0, 5, 1, 4, 4},
                        Case{"sukun words, counter 13", 9, 13, 0, 13, 3},
                        Case{"fathah, 29 steps and back", 1, 29, 1, 28, 28}}) {
    SCOPED_TRACE(c.what);
    GameController::SetCategory(c.category);
    TestWorld bw;
    bw.LoadBundled("PracticeScene");
    bw.Frames(1);
    auto& practice = bw.Component<PracticeScript>("Practice");
    for (int i = 0; i < c.next; ++i) practice.Button_Next_Click();
    for (int i = 0; i < c.prev; ++i) practice.Button_Prev_Click();
    bw.Frames(1);
    EXPECT_EQ(practice.intScore, c.score);
    EXPECT_EQ(bw.Component<Text>("Score").text, "Dibaca: " + std::to_string(c.score));
    ASSERT_EQ(practice.arrIdx.size(), 1u);
    EXPECT_EQ(practice.arrIdx[0], c.position);
    ExpectTurn(bw, c.position);
  }
}

// Touching the picture plays the item's sound and shows its text; touching
// it again replays; a new turn hides the text again. The scene's buttons
// are tapped where a child would tap them.
TEST_F(ActivityTest, PracticePictureRevealsAndTheButtonsDealNewTurns) {
  TestWorld bw;
  bw.LoadBundled("PracticeScene");
  bw.Frames(1);
  auto& audio = bw.Component<AudioSource>("Picture");
  auto& text = bw.Component<Text>("Description");

  bw.TapObject("NextButton");
  bw.TapObject("NextButton");
  EXPECT_EQ(bw.Component<Text>("Score").text, "Dibaca: 2");
  ExpectTurn(bw, 2);

  bw.TapObject("Picture");
  EXPECT_TRUE(text.visible());
  EXPECT_EQ(text.text, "ta");
  EXPECT_TRUE(audio.isPlaying());
  EXPECT_EQ(ClipPath(audio), "Sounds/hijaiyah/ta");

  bw.Frames(static_cast<int>(audio.clip->length() * 60) + 2);
  ASSERT_FALSE(audio.isPlaying());
  bw.TapObject("ReplayButton");
  EXPECT_TRUE(audio.isPlaying()) << "the replay button does what the picture does";
  EXPECT_TRUE(text.visible());

  bw.TapObject("PrevButton");
  EXPECT_EQ(bw.Component<Text>("Score").text, "Dibaca: 1");
  ExpectTurn(bw, 1);
}

// With no controller anywhere in the process there is nothing to practise:
// the counter still shows and the buttons do no harm.
TEST_F(ActivityTest, PracticeWithoutAnyControllerShowsOnlyTheCounter) {
  const std::string scene = R"({"objects": [
    {"name": "Picture", "components": [{"type": "InterfaceRect"}, {"type": "Image"}, {"type": "AudioSource"}]},
    {"name": "Score", "components": [{"type": "InterfaceRect"}, {"type": "Text"}]},
    {"name": "Description", "components": [{"type": "InterfaceRect"}, {"type": "Text", "text": "x"}]},
    {"name": "Practice", "components": [{"type": "PracticeScript", "imagePicture": "Picture",
                                          "textScore": "Score", "textDescription": "Description"}]}]})";
  ASSERT_EQ(GameController::Singleton, nullptr);
  TestWorld tw;
  tw.LoadScenes({{"PracticeScene", scene}});
  tw.Frames(1);
  auto* practice = tw.world().FindObject("Practice")->Get<PracticeScript>();
  practice->Button_Next_Click();
  practice->Button_Picture_Click();
  practice->Button_Prev_Click();
  tw.KeyDown(Key::Escape);
  tw.Frames(2);
  EXPECT_EQ(tw.world().FindObject("Score")->Get<Text>()->text, "Dibaca: 0");
  EXPECT_EQ(tw.world().FindObject("Picture")->Get<Image>()->sprite, nullptr);
  EXPECT_EQ(tw.world().activeScene().name, "PracticeScene");
}

}  // namespace
}  // namespace hj::test::activities
