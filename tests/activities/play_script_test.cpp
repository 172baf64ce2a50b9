// The item view: the current item's picture, text and sound on opening, the
// replay and item-stepping controls of its scene, and Back through the binary.
#include <nlohmann/json.hpp>

#include "activities/play_script.h"
#include "activity_fixture.h"
#include "support/run_binary.h"

namespace hj::test::activities {
namespace {

// One row of the table: the category and index put into the shared state before the scene loads,
// then what the view must show and play. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct ItemCase {
  const char* name;
  int category, index;
  const char* picture;  // empty: nothing shown
  const char* text;
  const char* sound;
};

class ItemView : public ActivityTest, public ::testing::WithParamInterface<ItemCase> {};

// Category and index are static state of GameController, so they are set before the scene loads
// and the view finds them when it opens.
TEST_P(ItemView, ShowsPictureTextAndPlaysTheSoundOnce) {
  const ItemCase& c = GetParam();
  GameController::SetCategory(c.category);
  GameController::SetIndex(c.index);
  TestWorld bw;
  bw.LoadBundled("PlayScene");
  bw.Frames(1);
  auto& image = bw.Component<Image>("Picture");
  auto& audio = bw.Component<AudioSource>("Picture");
  auto& text = bw.Component<Text>("Description");
  EXPECT_EQ(SpritePath(image), c.picture);
  EXPECT_EQ(text.text, c.text);
  EXPECT_EQ(ClipPath(audio), c.sound);
  // An empty expected sound means the source must be silent, so this one check serves both the
  // listed items and the out-of-range ones.
  EXPECT_EQ(audio.isPlaying(), *c.sound != '\0');
  // Its own source, not the controller's.
  EXPECT_FALSE(bw.Component<GameController>("GameController").IsPlayingSound());
  if (audio.clip) {
    // Seconds become frames at 60 a second. The cast drops the fraction, and the 2 makes up for
    // it: a clip of 0.99 s gives 59 + 2 = 61 frames.
    bw.Frames(static_cast<int>(audio.clip->length() * 60) + 2);
    EXPECT_FALSE(audio.isPlaying()) << "played once, not looped";
  }
  // Holds for the out-of-range rows too: a missing item must not log an error.
  for (const auto& l : bw.world().log()) EXPECT_FALSE(l.error) << l.text;
}

// The valid range depends on the category: index 30 is a real item in category 11, but the first
// one past the end in category 0, whose 30 items run from 0 to 29.
INSTANTIATE_TEST_SUITE_P(
    Items, ItemView,
    ::testing::Values(ItemCase{"Fathah5", 1, 5, "Pictures/aiu_green/ha", "ḥa", "Sounds/fathah/ha"},
                      ItemCase{"Letter1", 0, 1, "Pictures/hijaiyah_green/ba", "ba", "Sounds/hijaiyah/ba"},
                      ItemCase{"SampleWord30", 11, 30, "Pictures/hijaiyah_samples/baasa", "ba a sa",
                               "Sounds/connect/baasa"},
                      ItemCase{"Tasydid0", 8, 0, "Pictures/sukun_green/bb", "bb", "Sounds/tasydid/bb"},
                      ItemCase{"UnlistedCategoryIsLetters", -5, 2, "Pictures/hijaiyah_green/ta", "ta",
                               "Sounds/hijaiyah/ta"},
                      // Outside the category's list: nothing shown, nothing played.
                      ItemCase{"IndexPastTheEnd", 0, 30, "", "", ""}, ItemCase{"NegativeIndex", 7, -1, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivityTest, ItemViewReplaysItsSoundWhenThePictureOrReplayIsTouched) {
  GameController::SetCategory(1);
  GameController::SetIndex(5);
  TestWorld bw;
  bw.LoadBundled("PlayScene");
  bw.Frames(1);
  auto& audio = bw.Component<AudioSource>("Picture");
  ASSERT_NE(audio.clip, nullptr);
  for (const char* target : {"ReplayButton", "Picture"}) {
    SCOPED_TRACE(target);
    // Lets the running sound end first, the opening one and then the replay button's; otherwise
    // isPlaying would be true without the tap.
    bw.Frames(static_cast<int>(audio.clip->length() * 60) + 2);
    ASSERT_FALSE(audio.isPlaying());
    bw.TapObject(target);
    EXPECT_TRUE(audio.isPlaying());
    EXPECT_EQ(ClipPath(audio), "Sounds/fathah/ha");
  }
}

TEST_F(ActivityTest, ItemViewStepsThroughTheCategoryWithWrapAround) {
  struct Case {
    const char* button;
    int from, to;
  };
  // Category 1 has 29 items, so 28 is the last index: next from 28 gives 0, and previous from 0
  // gives 28.
  for (Case c : {Case{"NextButton", 5, 6}, Case{"PrevButton", 5, 4}, Case{"NextButton", 28, 0},
                 Case{"PrevButton", 0, 28}}) {
    SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.from));
    GameController::SetCategory(1);
    GameController::SetIndex(c.from);
    TestWorld bw;
    bw.LoadBundled("PlayScene");
    bw.Frames(1);
    bw.TapObject(c.button);
    bw.Frames(1);
    EXPECT_EQ(bw.SceneName(), "PlayScene");
    EXPECT_EQ(GameController::Index(), c.to);
    // The source is looked up after the step, so no reference from before the tap is relied on.
    EXPECT_EQ(ClipPath(bw.Component<AudioSource>("Picture")), "Sounds/fathah/" + bw.Component<GameController>("GameController").arrFathah[c.to]);
  }
}

TEST(ItemViewThroughBinary, BackKeyLoadsTheBoard) {
  std::string replay = TempPath(".replay"), dump = TempPath(".json");
  // The key arrives at frame 3 of 6, which leaves frames for the scene change before the dump is
  // read.
  WriteText(replay, "3 key Escape\n");
  RunResult r = RunHijaiyah({"--headless", "--scene", "PlayScene", "--category", "1", "--index", "5", "--frames", "6",
                             "--replay", replay, "--dump", dump});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto d = nlohmann::json::parse(ReadText(dump));
  EXPECT_EQ(d["scene"]["name"], "MainScene");
  // The category outlives the scene change.
  EXPECT_EQ(d["shared"]["Category"], 1);
}

}  // namespace
}  // namespace hj::test::activities
