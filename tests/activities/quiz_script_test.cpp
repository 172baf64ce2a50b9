// The quiz: questions dealt from the process-wide generator, scoring with a
// wait of game time, the two right slots of a ten-item category, bad
// categories and indexes, and the scene's Back rule.
#include <algorithm>
#include <set>
#include <vector>

#include "activities/quiz_script.h"
#include "quiz_fixture.h"

namespace hj::test::activities {
namespace {

// Five picture buttons bound to the quiz with their slot numbers, the
// question text with its audio source, and the score.
std::string QuizFixture() {
  std::string objects = R"(
    {"name": "Question", "components": [{"type": "Text"}, {"type": "AudioSource"}]},
    {"name": "Score", "components": [{"type": "Text"}]},
    {"name": "Quiz", "components": [{"type": "QuizScript", "textScore": "Score", "textDescription": "Question",
      "imgPicture1": "Picture1", "imgPicture2": "Picture2", "imgPicture3": "Picture3",
      "imgPicture4": "Picture4", "imgPicture5": "Picture5"}]})";
  for (int i = 0; i < 5; ++i)
    objects += R"(,
    {"name": "Picture)" + std::to_string(i + 1) + R"(", "components": [{"type": "Image"},
      {"type": "Button", "onPress": [{"target": "Quiz", "component": "QuizScript",
        "operation": "Button_Picture_Click", "argument": )" + std::to_string(i) + "}]}]}";
  return ControllerScene(objects);
}

class QuizTest : public ControllerTest {
 protected:
  // Starts the quiz in the given category with the generator seeded.
  void Start(int category, int seed, std::string scene = QuizFixture()) {
    GameController::SetCategory(category);
    Random::Seed(seed);
    tw.LoadScenes({{"HomeScene", ControllerScene()}, {"QuizScene", std::move(scene)}}, 1);
    quiz = ComponentOn<QuizScript>(tw.world(), "Quiz");
    ASSERT_NE(quiz, nullptr);
    tw.Frames(1);
  }
  // Presses the picture button of a slot.
  void Touch(int slot) {
    auto* button = ComponentOn<Button>(tw.world(), ("Picture" + std::to_string(slot + 1)).c_str());
    ASSERT_NE(button, nullptr);
    button->Click();
  }
  std::vector<int> SlotsOfAskedItem() const {
    std::vector<int> slots;
    for (int i = 0; i < 5; ++i)
      if (quiz->arrPictures[static_cast<std::size_t>(i)] == quiz->strObject) slots.push_back(i);
    return slots;
  }
  int WrongSlot() const {
    for (int i = 0; i < 5; ++i)
      if (quiz->arrPictures[static_cast<std::size_t>(i)] != quiz->strObject) return i;
    return -1;
  }
  std::string ScoreText() { return ComponentOn<Text>(tw.world(), "Score")->text; }
  std::string ControllerClip() { return ClipOf(ControllerSource(tw.world())); }

  TestWorld tw;
  QuizScript* quiz = nullptr;
};

// The first seed whose first draw below n is `a`.
int SeedDrawing(int n, int a) {
  for (int seed = 0; seed < 100000; ++seed) {
    Random::Seed(seed);
    if (Random::Range(n) == a) return seed;
  }
  ADD_FAILURE() << "no seed draws " << a;
  return 0;
}

TEST_F(QuizTest, QuestionFollowsTheSeededDraws) {
  struct Case {
    int category;
    int seed;
    int n;
  };
  const Case cases[] = {{0, SeedDrawing(30, 27), 30}, {1, 11, 29}, {9, 5, 10}, {11, 2024, 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE("category " + std::to_string(c.category));
    GameController::ResetSharedState();
    Start(c.category, c.seed);
    ASSERT_EQ(static_cast<int>(quiz->arrObjects.size()), c.n);

    // The same draws, in the same order: the asked item, then five swaps.
    Random::Seed(c.seed);
    const int a = Random::Range(c.n);
    std::vector<std::string> expected;
    for (int offset : {0, 1, 3, 6, 10}) expected.push_back(Upper(quiz->arrObjects[static_cast<std::size_t>((a + offset) % c.n)]));
    for (int i = 0; i < 5; ++i) std::swap(expected[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(Random::Range(5))]);

    EXPECT_EQ(GameController::Index(), a);
    EXPECT_EQ(quiz->strObject, Upper(quiz->arrObjects[static_cast<std::size_t>(a)]));
    EXPECT_EQ(quiz->arrPictures, expected);
    const auto asked = SlotsOfAskedItem();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(GameController::PictureIndex(), asked.back());
    EXPECT_EQ(ComponentOn<Text>(tw.world(), "Question")->text, quiz->arrTextObjects[static_cast<std::size_t>(a)]);

    // The question's own source holds the sound, not started; the controller plays it.
    auto* own = ComponentOn<AudioSource>(tw.world(), "Question");
    EXPECT_EQ(ClipOf(own), SoundOf(a));
    EXPECT_FALSE(own->isPlaying());
    EXPECT_EQ(ControllerClip(), SoundOf(a));
    EXPECT_TRUE(ControllerSource(tw.world())->isPlaying());

    GameController probe;
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(SpriteOf(tw.world().FindObject("Picture" + std::to_string(i + 1))),
                probe.getPicturePath(0) + expected[static_cast<std::size_t>(i)]);
    EXPECT_EQ(ScoreText(), "Nilai: 0");

    std::set<std::string> distinct(quiz->arrPictures.begin(), quiz->arrPictures.end());
    if (c.category == 0) {
      // a = 27 of the letters: the items at 27, 28, 0, 3 and 7.
      EXPECT_EQ(distinct, (std::set<std::string>{"LAMALIF", "HAMZAH", "ALIF", "TSA", "DAL"}));
    }
    if (c.n >= 11) {
      EXPECT_EQ(distinct.size(), 5u);
    } else {
      EXPECT_EQ(asked.size(), 2u);  // a and a + 10 are the same item
    }
  }
}

TEST_F(QuizTest, RightTouchScoresAfterOneSecondOfGameTimeAndPauseHoldsIt) {
  Start(0, 7);
  const std::string first = quiz->strObject;
  Touch(GameController::PictureIndex());
  EXPECT_EQ(ControllerClip(), "Audio/SoundWin");
  tw.Frames(30);
  tw.world().SetTimeScale(0);  // the pause
  tw.Frames(240);
  EXPECT_EQ(quiz->intScore, 0);
  EXPECT_EQ(quiz->strObject, first);
  tw.world().SetTimeScale(1);
  tw.Frames(25);
  EXPECT_EQ(quiz->intScore, 0);  // 55 frames of game time: not yet a second
  tw.Frames(10);
  EXPECT_EQ(quiz->intScore, 1);
  EXPECT_EQ(ScoreText(), "Nilai: 1");
  // A new question was asked: its item's sound replaced the success sound.
  EXPECT_EQ(quiz->strObject, Upper(quiz->arrObjects[static_cast<std::size_t>(GameController::Index())]));
  EXPECT_EQ(ControllerClip(), SoundOf(GameController::Index()));
}

TEST_F(QuizTest, TwoRightTouchesWithinTheWaitAddTwoPoints) {
  Start(0, 3);
  Touch(GameController::PictureIndex());
  tw.Frames(20);
  Touch(GameController::PictureIndex());
  tw.Frames(50);
  EXPECT_EQ(quiz->intScore, 1);
  tw.Frames(30);
  EXPECT_EQ(quiz->intScore, 2);
}

TEST_F(QuizTest, WrongTouchTakesAPointAtOnce) {
  Start(0, 9);
  const std::string asked = quiz->strObject;
  const int wrong = WrongSlot();
  ASSERT_GE(wrong, 0);
  Touch(wrong);
  EXPECT_EQ(quiz->intScore, -1);
  EXPECT_EQ(ControllerClip(), "Audio/SoundError");
  tw.Frames(1);
  EXPECT_EQ(ScoreText(), "Nilai: -1");
  // Slots outside 0 to 4 are wrong too; nothing waits to score.
  for (int id : {-1, 5, 99}) quiz->Button_Picture_Click(id);
  tw.Frames(90);
  EXPECT_EQ(quiz->intScore, -4);
  EXPECT_EQ(ScoreText(), "Nilai: -4");
  EXPECT_EQ(quiz->strObject, asked);
}

// In a category of ten the asked item stands in two slots; both are right.
TEST_F(QuizTest, TenItemCategoryBothSlotsOfTheAskedItemAreRight) {
  for (int category : {9, 10}) {
    for (bool earlier : {true, false}) {
      SCOPED_TRACE("category " + std::to_string(category) + (earlier ? ", earlier slot" : ", later slot"));
      GameController::ResetSharedState();
      Start(category, 42);
      const auto asked = SlotsOfAskedItem();
      ASSERT_EQ(asked.size(), 2u);
      EXPECT_EQ(GameController::PictureIndex(), asked[1]);
      Touch(earlier ? asked[0] : asked[1]);
      EXPECT_EQ(ControllerClip(), "Audio/SoundWin");
      EXPECT_EQ(quiz->intScore, 0);
      tw.Frames(65);
      EXPECT_EQ(quiz->intScore, 1);
    }
  }
}

TEST_F(QuizTest, UnlistedCategoryOrStrayIndexAsksAmongTheLetters) {
  const std::pair<int, int> cases[] = {{99, 0}, {-1, 500}, {12, -7}};
  for (const auto& [category, index] : cases) {
    SCOPED_TRACE(category);
    GameController::ResetSharedState();
    GameController::SetIndex(index);
    Start(category, 1);
    EXPECT_EQ(quiz->arrObjects.size(), 30u);
    EXPECT_GE(GameController::Index(), 0);
    EXPECT_LT(GameController::Index(), 30);
    for (int i = 1; i <= 5; ++i) EXPECT_NE(SpriteOf(tw.world().FindObject("Picture" + std::to_string(i))), "<none>");
  }
}

// The category changed under a running quiz: the next question's item may lie
// beyond the new category's list, and its picture and sound are then missing.
TEST_F(QuizTest, ItemMissingFromTheCurrentCategoryShowsAndPlaysNothing) {
  // A seed whose second question draws an item beyond the first ten.
  int seed = 0;
  for (;; ++seed) {
    Random::Seed(seed);
    Random::Range(30);
    for (int i = 0; i < 5; ++i) Random::Range(5);
    if (Random::Range(30) >= 10) break;
  }
  Start(0, seed);
  GameController::SetCategory(9);
  Touch(GameController::PictureIndex());
  tw.Frames(65);
  ASSERT_EQ(quiz->intScore, 1);
  const int a = GameController::Index();
  ASSERT_GE(a, 10);
  EXPECT_EQ(ComponentOn<Text>(tw.world(), "Question")->text, quiz->arrTextObjects[static_cast<std::size_t>(a)]);
  EXPECT_EQ(ClipOf(ComponentOn<AudioSource>(tw.world(), "Question")), "<none>");
  EXPECT_FALSE(ControllerSource(tw.world())->isPlaying());
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(SpriteOf(tw.world().FindObject("Picture" + std::to_string(i))), "<none>");
  // Still judged by what the slots name.
  Touch(GameController::PictureIndex());
  tw.Frames(65);
  EXPECT_EQ(quiz->intScore, 2);
}

TEST_F(QuizTest, NoControllerAnywhereAsksNothingAndNeverFails) {
  std::string bare = R"({"objects": [{"name": "Score", "components": [{"type": "Text"}]},
    {"name": "Quiz", "components": [{"type": "QuizScript", "textScore": "Score"}]}]})";
  Random::Seed(1);
  tw.LoadScenes({{"QuizScene", bare}});
  quiz = ComponentOn<QuizScript>(tw.world(), "Quiz");
  ASSERT_NE(quiz, nullptr);
  tw.Frames(2);
  EXPECT_TRUE(quiz->arrPictures.empty());
  quiz->Button_Picture_Click(0);
  tw.PressBack();
  tw.Frames(2);
  EXPECT_EQ(ScoreText(), "Nilai: -1");
}

// The bundled scene: the picture buttons pass their slots and the replay
// button plays the question's own source (its Back rule is in the table of
// tests/app/back_rule_test.cpp).
TEST_F(QuizTest, BundledSceneButtons) {
  Random::Seed(4);
  tw.LoadBundled("QuizScene");
  tw.Frames(1);
  quiz = ComponentOn<QuizScript>(tw.world(), "Quiz");
  ASSERT_NE(quiz, nullptr);

  tw.TapObject("ReplayButton");
  auto* own = ComponentOn<AudioSource>(tw.world(), "Question");
  EXPECT_TRUE(own->isPlaying());
  EXPECT_EQ(ClipOf(own), SoundOf(GameController::Index()));

  tw.TapObject("Picture" + std::to_string(WrongSlot() + 1));
  EXPECT_EQ(quiz->intScore, -1);
  tw.TapObject("Picture" + std::to_string(GameController::PictureIndex() + 1));
  EXPECT_EQ(ControllerClip(), "Audio/SoundWin");
}

}  // namespace
}  // namespace hj::test::activities
