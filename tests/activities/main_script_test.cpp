// The letter board: its grid drawn by the immediate-mode GUI at several
// screen sizes, the play-all run over a whole category, presses during a
// run.
#include <memory>
#include <vector>

#include "activities/main_script.h"
#include "activity_fixture.h"
#include "support/run_binary.h"

#include <nlohmann/json.hpp>

namespace hj::test::activities {
namespace {

constexpr float kEps = 0.01f;

void ExpectRect(const Rect& got, Rect want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kEps) << what;
  EXPECT_NEAR(got.y, want.y, kEps) << what;
  EXPECT_NEAR(got.width, want.width, kEps) << what;
  EXPECT_NEAR(got.height, want.height, kEps) << what;
}

struct GeometryCase {
  int width, height;
  Rect item0, item7, item8, item29, play;
};

class BoardGeometry : public ActivityTest, public ::testing::WithParamInterface<GeometryCase> {};

// The letters (30 items): four rows, item 0 top right, the fourth row's
// first two columns empty, the play-all button below on the left.
TEST_P(BoardGeometry, LettersInRowsOfEightFromRightToLeft) {
  const GeometryCase& c = GetParam();
  TestWorld bw(c.width, c.height);
  bw.LoadBundled("MainScene");
  bw.Frames(2);
  const auto& buttons = bw.world().lastGuiButtons();
  ASSERT_EQ(buttons.size(), 31u);
  ExpectRect(buttons[0].rect, c.item0, "item 0");
  ExpectRect(buttons[7].rect, c.item7, "item 7");
  ExpectRect(buttons[8].rect, c.item8, "item 8");
  ExpectRect(buttons[29].rect, c.item29, "item 29");
  ExpectRect(buttons[30].rect, c.play, "play-all");
  EXPECT_EQ(buttons[30].texturePath, "UI/btn_play");

  // Each row runs leftward one cell at a time; the ninth item starts the
  // next row at the right again.
  const GameController& gc = bw.Component<GameController>("GameController");
  const float cw = c.item0.width, ch = c.item0.height;
  for (int k = 0; k < 30; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(buttons[k].texturePath, "Pictures/hijaiyah_green/" + gc.arrHijaiyah[k]);
    if (k % 8 != 0) {
      EXPECT_NEAR(buttons[k].rect.x, buttons[k - 1].rect.x - cw, kEps);
      EXPECT_NEAR(buttons[k].rect.y, buttons[k - 1].rect.y, kEps);
    } else if (k > 0) {
      EXPECT_NEAR(buttons[k].rect.x, buttons[0].rect.x, kEps);
      EXPECT_NEAR(buttons[k].rect.y, buttons[k - 8].rect.y + ch, kEps);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BoardGeometry,
    ::testing::Values(
        GeometryCase{800, 480, {648, 86.6f, 80, 80}, {88, 86.6f, 80, 80}, {648, 166.6f, 80, 80},
                     {248, 326.6f, 80, 80}, {112, 403.2f, 60, 60}},
        GeometryCase{1280, 720, {1036.8f, 129.9f, 128, 120}, {140.8f, 129.9f, 128, 120},
                     {1036.8f, 249.9f, 128, 120}, {396.8f, 489.9f, 128, 120}, {179.2f, 604.8f, 96, 90}},
        // Cells 234 x 180; the play-all width 175.5 is truncated.
        GeometryCase{2340, 1080, {1895.4f, 194.6f, 234, 180}, {257.4f, 194.6f, 234, 180},
                     {1895.4f, 374.6f, 234, 180}, {725.4f, 734.6f, 234, 180}, {327.6f, 907.2f, 175, 135}},
        // 4:3: cells taller than wide (102.4 truncated to 102).
        GeometryCase{1024, 768, {826.64f, 138.56f, 102, 128}, {112.64f, 138.56f, 102, 128},
                     {826.64f, 266.56f, 102, 128}, {316.64f, 522.56f, 102, 128}, {143.36f, 645.12f, 76, 96}}),
    [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

TEST_F(ActivityTest, BoardFollowsAChangeOfScreenSizeAtOnce) {
  TestWorld bw;
  bw.LoadBundled("MainScene");
  bw.Frames(2);
  bw.device().SetScreen(1600, 960, 160);
  bw.Frames(1);
  const auto& buttons = bw.world().lastGuiButtons();
  ASSERT_EQ(buttons.size(), 31u);
  ExpectRect(buttons[7].rect, {176, 173.2f, 160, 160}, "item 7 at 1600 x 960");
}

TEST_F(ActivityTest, PlayAllButtonExceptForSukunAndTasydid) {
  struct Case {
    int category;
    std::size_t items;
    bool play;
  };
  for (Case c : {Case{0, 30, true}, Case{1, 29, true}, Case{6, 29, true}, Case{7, 27, false}, Case{8, 27, false},
                 Case{9, 10, true}, Case{10, 10, true}, Case{99, 30, true}}) {
    SCOPED_TRACE(c.category);
    GameController::SetCategory(c.category);
    TestWorld bw;
    bw.LoadBundled("MainScene");
    bw.Frames(2);
    const auto& buttons = bw.world().lastGuiButtons();
    ASSERT_EQ(buttons.size(), c.items + (c.play ? 1 : 0));
    EXPECT_EQ(buttons.back().texturePath == "UI/btn_play", c.play);
  }
}

// The highlighted pictures come from the second folder; a category with one
// folder shows the same picture twice.
TEST_F(ActivityTest, BoardLoadsBothPicturesOfEveryItem) {
  struct Case {
    int category;
    std::string plain, marked;
  };
  for (const Case& c : {Case{1, "Pictures/aiu_green/ba", "Pictures/aiu_red/ba"},
                        Case{4, "Pictures/aninun_green/ban", "Pictures/aninun_red/ban"},
                        Case{8, "Pictures/sukun_green/tt", "Pictures/sukun_green/tt"}}) {
    SCOPED_TRACE(c.category);
    GameController::SetCategory(c.category);
    TestWorld bw;
    bw.LoadBundled("MainScene");
    bw.Frames(1);
    auto& board = bw.Component<MainScript>("Board");
    ASSERT_EQ(board.btnObjects.size(), board.arrObjects.size());
    ASSERT_EQ(board.btnObjects2.size(), board.arrObjects.size());
    for (std::size_t i = 0; i < board.arrObjects.size(); ++i) {
      EXPECT_NE(board.btnObjects[i], nullptr) << board.arrObjects[i];
      EXPECT_NE(board.btnObjects2[i], nullptr) << board.arrObjects[i];
    }
    EXPECT_EQ(board.btnObjects[1]->path(), c.plain);
    EXPECT_EQ(board.btnObjects2[1]->path(), c.marked);
  }
}

Vector2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// The whole category read aloud with the store's real clips: each item once,
// in order, each to its end before the next starts; the items already
// started show their highlighted picture; then the board is idle again.
TEST_F(ActivityTest, PlayAllReadsTheWholeCategoryInOrder) {
  GameController::SetCategory(1);
  TestWorld bw;
  bw.LoadBundled("MainScene");
  bw.Frames(2);
  auto& board = bw.Component<MainScript>("Board");
  auto& source = bw.Component<AudioSource>("GameController");
  const GameController& gc = bw.Component<GameController>("GameController");
  const int n = static_cast<int>(gc.arrFathah.size());
  ASSERT_EQ(n, 29);

  Vector2 play = Centre(bw.world().lastGuiButtons().at(29).rect);
  bw.Tap(play.x, play.y);
  EXPECT_TRUE(board.isPlaySpeaker);
  EXPECT_EQ(board.playIndex, 0);

  std::vector<std::string> started;
  std::vector<long long> startFrame;
  std::vector<float> length;
  for (int frame = 0; frame < 60 * 6 * n && (board.isPlaySpeaker || started.empty()); ++frame) {
    bw.Frames(1);
    const std::string clip = ClipPath(source);
    if (source.isPlaying() && (started.empty() || started.back() != clip)) {
      started.push_back(clip);
      startFrame.push_back(bw.world().frameCount());
      length.push_back(source.clip->length());
      const int k = static_cast<int>(started.size()) - 1;
      EXPECT_EQ(GameController::Index(), k) << "Index follows the run";
      EXPECT_EQ(board.playIndex, k + 1);
    } else if (!started.empty() && bw.world().frameCount() == startFrame.back() + 1) {
      // One pass after item k started: items 0..k highlighted, the rest plain.
      const int k = static_cast<int>(started.size()) - 1;
      const auto& buttons = bw.world().lastGuiButtons();
      for (int i = 0; i < n; ++i)
        ASSERT_EQ(buttons[i].texturePath,
                  std::string(i <= k ? "Pictures/aiu_red/" : "Pictures/aiu_green/") + gc.arrFathah[i])
            << "item " << i << " while item " << k << " plays";
    }
  }
  ASSERT_EQ(started.size(), static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(started[k], "Sounds/fathah/" + gc.arrFathah[k]);
    if (k + 1 < n) {
      const double gap = static_cast<double>(startFrame[k + 1] - startFrame[k]) / 60.0;
      EXPECT_GE(gap + 1e-6, length[k]) << "the next item waits for this one's end";
      EXPECT_LE(gap, length[k] + 2.0 / 60.0) << "and starts at once after it";
    }
  }
  EXPECT_FALSE(board.isPlaySpeaker);
  EXPECT_EQ(board.playIndex, 0);
  // The pass that ends the run chose item 0's picture before it found the
  // run over; from the next pass on every button is plain.
  bw.Frames(1);
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(bw.world().lastGuiButtons()[i].texturePath, "Pictures/aiu_green/" + gc.arrFathah[i]);
}

TEST_F(ActivityTest, PlayAllPressedDuringARunStartsOverFromTheFirstItem) {
  TestWorld bw;
  bw.LoadBundled("MainScene");
  bw.Frames(2);
  auto& board = bw.Component<MainScript>("Board");
  auto& source = bw.Component<AudioSource>("GameController");
  Vector2 play = Centre(bw.world().lastGuiButtons().at(30).rect);
  bw.Tap(play.x, play.y);
  while (board.playIndex < 3) bw.Frames(1);
  ASSERT_EQ(ClipPath(source), "Sounds/hijaiyah/ta");
  // The release frame stops the sound and restarts; the next pass starts item 0.
  bw.Tap(play.x, play.y);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(board.playIndex, 0);
  bw.Frames(1);
  EXPECT_EQ(ClipPath(source), "Sounds/hijaiyah/alif");
  EXPECT_EQ(board.playIndex, 1);
}

// A press ends the run, so a run stepping on at the later buttons of the
// same pass cannot move Index off the pressed item. Here the controller has
// nothing to play on, so the run steps at every button.
TEST_F(ActivityTest, PressDuringARunOpensThePressedItem) {
  const std::string silentBoard = R"({"objects": [
    {"name": "GameController", "tag": "GameController", "components": [{"type": "GameController"}]},
    {"name": "Board", "components": [{"type": "MainScript", "btnPlay": "UI/btn_play"}]}]})";
  const std::string playScene = R"({"objects": [
    {"name": "GameController", "tag": "GameController", "components": [{"type": "GameController"}]}]})";
  TestWorld tw;
  tw.LoadScenes({{"MainScene", silentBoard}, {"PlayScene", playScene}});
  tw.Frames(2);
  std::shared_ptr<MainScript> board = tw.world().FindObject("Board")->GetShared<MainScript>();
  const Rect play = tw.world().lastGuiButtons().at(30).rect;
  const Rect item5 = tw.world().lastGuiButtons().at(5).rect;
  tw.Tap(play.x + 10, play.y + 10);
  ASSERT_TRUE(board->isPlaySpeaker);

  // Press and release on item 5 within the pass in which the run goes on.
  tw.world().QueueInput({InputEvent::Kind::PointerMove, item5.x + 10, item5.y + 10, 0});
  tw.world().QueueInput({InputEvent::Kind::PointerDown, item5.x + 10, item5.y + 10, 0});
  tw.world().QueueInput({InputEvent::Kind::PointerUp, item5.x + 10, item5.y + 10, 0});
  tw.Frames(1);
  EXPECT_EQ(GameController::Index(), 5);
  EXPECT_FALSE(board->isPlaySpeaker);
  EXPECT_EQ(board->playIndex, 0);
  EXPECT_EQ(tw.world().activeScene().name, "PlayScene");
}

// Through the binary: a run in progress, the child presses the sixth button
// of the fathah board, and the item view opens on it.
TEST(BoardThroughBinary, PressDuringARunOpensTheItemView) {
  std::string replay = TempPath(".replay"), dump = TempPath(".json");
  WriteText(replay, "3 guiclick 29\n# the run is on its third item or so\n60 guiclick 5\n");
  RunResult r = RunHijaiyah({"--headless", "--scene", "MainScene", "--category", "1", "--frames", "70", "--replay",
                             replay, "--dump", dump});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto d = nlohmann::json::parse(ReadText(dump));
  EXPECT_EQ(d["scene"]["name"], "PlayScene");
  EXPECT_EQ(d["shared"]["Index"], 5) << d["shared"].dump();
  bool seen = false;
  for (const auto& o : d["objects"])
    if (o["name"] == "Picture") {
      seen = true;
      EXPECT_EQ(o["image"]["sprite"], "Pictures/aiu_green/ha");
      EXPECT_EQ(o["audio"]["clip"], "Sounds/fathah/ha");
      EXPECT_EQ(o["audio"]["playing"], true);
    }
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace hj::test::activities
