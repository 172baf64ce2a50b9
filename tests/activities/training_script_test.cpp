// Reading turns: dealing from the process-wide generator, the hand-over of a
// choice, the reveal run and its order, a new turn ending a run, bad
// categories, and the scene's Back rule.
#include <utility>
#include <vector>

#include "activities/training_script.h"
#include "quiz_fixture.h"

namespace hj::test::activities {
namespace {

std::string TrainingFixture() {
  return ControllerScene(R"(
    {"name": "Counter", "components": [{"type": "Text"}]},
    {"name": "Text1", "components": [{"type": "Text"}]},
    {"name": "Text2", "components": [{"type": "Text"}]},
    {"name": "Text3", "components": [{"type": "Text"}]},
    {"name": "Picture1", "components": [{"type": "Image"}, {"type": "AudioSource"}]},
    {"name": "Picture2", "components": [{"type": "Image"}, {"type": "AudioSource"}]},
    {"name": "Picture3", "components": [{"type": "Image"}, {"type": "AudioSource"}]},
    {"name": "Training", "components": [{"type": "TrainingScript", "textScore": "Counter",
      "textMessage1": "Text1", "textMessage2": "Text2", "textMessage3": "Text3",
      "imgPicture1": "Picture1", "imgPicture2": "Picture2", "imgPicture3": "Picture3"}]})");
}

class TrainingTest : public ControllerTest {
 protected:
  void Start(int category, int seed) {
    GameController::SetCategory(category);
    Random::Seed(seed);
    tw.LoadScenes({{"HomeScene", ControllerScene()}, {"TrainingScene", TrainingFixture()}}, 1);
    training = ComponentOn<TrainingScript>(tw.world(), "Training");
    ASSERT_NE(training, nullptr);
    tw.Frames(1);
  }
  Text* TextOf(int slot) { return ComponentOn<Text>(tw.world(), ("Text" + std::to_string(slot + 1)).c_str()); }
  SceneObject* PlaceOf(int slot) { return tw.world().FindObject("Picture" + std::to_string(slot + 1)); }
  // The turn on screen is the three given catalogue positions in draw order.
  void ExpectTurn(const std::vector<int>& draws) {
    ASSERT_EQ(training->arrIdx, draws);
    GameController probe;
    for (int k = 0; k < 3; ++k) {
      const int slot = 2 - k, item = draws[static_cast<std::size_t>(k)];
      SCOPED_TRACE("draw " + std::to_string(k));
      EXPECT_EQ(training->arrPictures[static_cast<std::size_t>(slot)],
                Upper(training->arrObjects[static_cast<std::size_t>(item)]));
      EXPECT_EQ(SpriteOf(PlaceOf(slot)), probe.getPicturePath(0) + training->arrPictures[static_cast<std::size_t>(slot)]);
      EXPECT_EQ(TextOf(slot)->text, training->arrTextObjects[static_cast<std::size_t>(item)]);
      EXPECT_FALSE(TextOf(slot)->visible());
      auto* own = PlaceOf(slot)->Get<AudioSource>();
      EXPECT_EQ(ClipOf(own), SoundOf(item));
      EXPECT_FALSE(own->isPlaying());
    }
  }
  // Three draws below n from a generator seeded with `seed`, after `skip` draws.
  static std::vector<int> Draws(int seed, int n, int skip = 0) {
    Random::Seed(seed);
    for (int i = 0; i < skip; ++i) Random::Range(n);
    std::vector<int> d;
    for (int k = 0; k < 3; ++k) d.push_back(Random::Range(n));
    return d;
  }
  std::string Counter() { return ComponentOn<Text>(tw.world(), "Counter")->text; }
  // Runs frames until the reveal run stops, noting the sound each start made.
  std::vector<std::string> RunReveal(int maxFrames = 600) {
    std::vector<std::string> started;
    int lastIndex = training->playIndex;
    for (int f = 0; f < maxFrames && training->isPlaySpeaker; ++f) {
      tw.Frames(1);
      if (training->playIndex != lastIndex && training->playIndex > 0)
        started.push_back(ClipOf(ControllerSource(tw.world())));
      lastIndex = training->playIndex;
    }
    return started;
  }

  TestWorld tw;
  TrainingScript* training = nullptr;
};

TEST_F(TrainingTest, StartDealsThreeHiddenPicturesFromTheSeededDraws) {
  const std::pair<int, int> cases[] = {{0, 3}, {4, 17}, {11, 99}};
  for (const auto& [category, seed] : cases) {
    SCOPED_TRACE(category);
    GameController::ResetSharedState();
    Start(category, seed);
    const auto draws = Draws(seed, static_cast<int>(training->arrObjects.size()));
    ExpectTurn(draws);
    EXPECT_EQ(GameController::Index(), draws[2]);
    EXPECT_EQ(Counter(), "Dibaca: 0");
    EXPECT_FALSE(training->isPlaySpeaker);
  }
}

TEST_F(TrainingTest, ChoiceZeroRevealsAndSoundsTheDrawsInOrder) {
  Start(0, 5);
  const auto draws = training->arrIdx;
  training->Button_Picture_Click(0);
  EXPECT_TRUE(GameController::IsAnswered());
  tw.Frames(1);
  EXPECT_FALSE(GameController::IsAnswered());
  for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(TextOf(slot)->visible());
  EXPECT_EQ(training->playIndex, 1);  // the first sound starts in the same step
  std::vector<std::string> started{ClipOf(ControllerSource(tw.world()))};
  for (const auto& s : RunReveal()) started.push_back(s);
  // Draw 0 (the right-hand picture) first, then draws 1 and 2.
  EXPECT_EQ(started, (std::vector<std::string>{SoundOf(draws[0]), SoundOf(draws[1]), SoundOf(draws[2])}));
  EXPECT_FALSE(training->isPlaySpeaker);
  EXPECT_EQ(training->playIndex, 0);
  EXPECT_EQ(training->intScore, 0);
  for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(TextOf(slot)->visible());  // they stay shown
}

TEST_F(TrainingTest, OtherChoicesCountTheTurnAndDealTheNext) {
  for (int choice : {1, 2, 7, -3}) {
    SCOPED_TRACE(choice);
    GameController::ResetSharedState();
    Start(1, 8);
    training->Button_Picture_Click(0);
    tw.Frames(1);
    training->Button_Picture_Click(choice);
    EXPECT_EQ(GameController::PictureIndex(), choice);
    tw.Frames(1);
    EXPECT_EQ(training->intScore, 1);
    EXPECT_EQ(Counter(), "Dibaca: 1");
    ExpectTurn(Draws(8, 29, 3));
  }
}

TEST_F(TrainingTest, TwoChoicesBeforeTheStepCountOnceAsTheLast) {
  Start(0, 2);
  training->Button_Picture_Click(0);
  training->Button_Picture_Click(1);
  tw.Frames(3);
  EXPECT_EQ(training->intScore, 1);
  EXPECT_FALSE(training->isPlaySpeaker);
  for (int slot = 0; slot < 3; ++slot) EXPECT_FALSE(TextOf(slot)->visible());
}

// A new turn ends the reveal run: its hidden answers are not read out. The
// sound already playing is left to finish.
TEST_F(TrainingTest, NextTurnEndsARevealRunAndLetsTheSoundFinish) {
  Start(0, 6);
  const auto old = training->arrIdx;
  training->Button_Picture_Click(0);
  tw.Frames(1);
  auto* source = ControllerSource(tw.world());
  ASSERT_EQ(ClipOf(source), SoundOf(old[0]));
  training->Button_Picture_Click(1);
  tw.Frames(1);
  EXPECT_FALSE(training->isPlaySpeaker);
  EXPECT_EQ(training->playIndex, 0);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(ClipOf(source), SoundOf(old[0]));
  const auto clipBefore = source->clip;
  tw.Frames(600);  // long past the end of every clip
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip, clipBefore);  // nothing else was started
  for (int slot = 0; slot < 3; ++slot) EXPECT_FALSE(TextOf(slot)->visible());
}

TEST_F(TrainingTest, UnlistedCategoryDealsLettersAndMissingItemsShowNothing) {
  for (int category : {99, -1, 12}) {
    SCOPED_TRACE(category);
    GameController::ResetSharedState();
    GameController::SetIndex(1000);
    Start(category, 4);
    EXPECT_EQ(training->arrObjects.size(), 30u);
    ExpectTurn(Draws(4, 30));
  }

  // The category changed under the activity to one of ten items: positions
  // beyond it have no picture or sound there, and the reveal run passes over
  // the missing sounds a frame each.
  int seed = 0;
  while (true) {
    auto d = Draws(seed, 30, 3);
    if (d[0] >= 10 && d[1] >= 10 && d[2] >= 10) break;
    ++seed;
  }
  GameController::ResetSharedState();
  Start(0, seed);
  GameController::SetCategory(9);
  training->Button_Picture_Click(1);
  tw.Frames(1);
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(SpriteOf(PlaceOf(slot)), "<none>");
    EXPECT_EQ(ClipOf(PlaceOf(slot)->Get<AudioSource>()), "<none>");
    EXPECT_FALSE(TextOf(slot)->text.empty());
  }
  training->Button_Picture_Click(0);
  tw.Frames(4);
  EXPECT_FALSE(training->isPlaySpeaker);
  EXPECT_FALSE(ControllerSource(tw.world())->isPlaying());
}

TEST_F(TrainingTest, NoControllerAnywhereDealsNothingAndNeverFails) {
  std::string bare = R"({"objects": [{"name": "Counter", "components": [{"type": "Text"}]},
    {"name": "Training", "components": [{"type": "TrainingScript", "textScore": "Counter"}]}]})";
  tw.LoadScenes({{"TrainingScene", bare}});
  training = ComponentOn<TrainingScript>(tw.world(), "Training");
  ASSERT_NE(training, nullptr);
  tw.Frames(1);
  training->Button_Picture_Click(0);
  tw.Frames(5);
  training->Button_Picture_Click(1);
  tw.PressBack();
  EXPECT_EQ(Counter(), "Dibaca: 1");
  EXPECT_FALSE(training->isPlaySpeaker);
}

// The bundled scene: the touch targets carry choices 0 and 1 (its Back rule
// is in the table of tests/app/back_rule_test.cpp).
TEST_F(TrainingTest, BundledSceneTargets) {
  tw.LoadBundled("TrainingScene");
  tw.Frames(1);
  training = ComponentOn<TrainingScript>(tw.world(), "Training");
  ASSERT_NE(training, nullptr);

  tw.TapObject("RevealTarget");
  EXPECT_TRUE(training->isPlaySpeaker);
  EXPECT_TRUE(TextOf(0)->visible());
  tw.TapObject("NextTarget");
  EXPECT_EQ(training->intScore, 1);
  EXPECT_FALSE(TextOf(0)->visible());
}

// Left alone the bundled scene's hidden texts cost no frames; a touch wakes
// it, the run sounds its three, and it rests again once they are heard.
TEST_F(TrainingTest, BundledSceneRestsWhenLeftAloneAndWakesForATouch) {
  tw.LoadBundled("TrainingScene");
  tw.Frames(10);
  training = ComponentOn<TrainingScript>(tw.world(), "Training");
  ASSERT_NE(training, nullptr);
  EXPECT_LE(tw.RunResting(10.0), 12);  // the heartbeat's frame a second

  const auto draws = training->arrIdx;
  const std::size_t before = tw.device().plays.size();
  tw.TapObject("RevealTarget");
  EXPECT_TRUE(TextOf(0)->visible());
  // The cards' nudge moves for 0.4 s; the three sounds cost a frame at each
  // end, not 60 a second while they play.
  EXPECT_LE(tw.RunResting(10.0), 60);
  EXPECT_FALSE(training->isPlaySpeaker);
  const std::vector<std::string> heard(tw.device().plays.begin() + static_cast<std::ptrdiff_t>(before),
                                       tw.device().plays.end());
  EXPECT_EQ(heard, (std::vector<std::string>{SoundOf(draws[0]), SoundOf(draws[1]), SoundOf(draws[2])}));
  EXPECT_LE(tw.RunResting(5.0), 7);
}

}  // namespace
}  // namespace hj::test::activities
