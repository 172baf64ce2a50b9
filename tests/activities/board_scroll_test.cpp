// The letter board scrolls when its rows do not fit, through the binary:
// every one of the 90 example words opens by drags and taps alone at three
// window sizes, and by keys alone, the board following the keyboard's ring;
// a press that becomes a drag opens nothing; the wheel scrolls; at the end
// the last row is clear of the play-all button.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace hj::test {
namespace {
using nlohmann::json;

struct Size {
  int w, h;
};

json RunBoard(const Size& s, const std::string& replay, int frames) {
  const std::string script = TempPath(".replay"), dump = TempPath(".json");
  WriteText(script, replay);
  RunResult r = RunHijaiyah({"--headless", "--scene", "MainScene", "--category", "11", "--size",
                             std::to_string(s.w) + "x" + std::to_string(s.h), "--frames", std::to_string(frames),
                             "--replay", script, "--dump", dump});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.exitCode == 0 ? json::parse(ReadText(dump)) : json::object();
}

json BoardField(const json& d, const std::string& field) {
  for (const auto& o : d["objects"])
    for (const auto& c : o["components"])
      if (c["type"] == "MainScript") return c["fields"][field];
  return nullptr;
}

std::string At(float x, float y) { return std::to_string(x) + " " + std::to_string(y); }

// Drags the board up by `distance` window pixels from frame `frame` in
// gestures of at most a third of the screen, each held still a frame before
// its release so that nothing glides on; returns the next free frame.
int Drag(const Size& s, float distance, int frame, std::string& out) {
  const float x = s.w * 0.5f, from = s.h * 0.8f;
  while (distance > 0.5f) {
    const float step = std::min(distance, s.h / 3.0f);
    out += std::to_string(frame) + " press " + At(x, from) + "\n";
    for (int k = 1; k <= 4; ++k) out += std::to_string(frame + k) + " move " + At(x, from - step * k / 4) + "\n";
    out += std::to_string(frame + 6) + " release " + At(x, from - step) + "\n";
    frame += 8;
    distance -= step;
  }
  return frame;
}

class BoardScroll : public ::testing::TestWithParam<Size> {};

TEST_P(BoardScroll, EveryWordOfCategory11OpensByDragsAndTaps) {
  const Size s = GetParam();
  const json start = RunBoard(s, "", 3);
  const json words = BoardField(start, "arrObjects");
  ASSERT_EQ(words.size(), 90u);
  const float max = BoardField(start, "maxScroll").get<float>();
  ASSERT_GT(max, 0) << "twelve rows do not fit";
  float row = 0;
  for (const auto& b : start["guiButtons"]) row = std::max(row, b["rect"][3].get<float>());

  // Where each item can be tapped whole, from the board after a drag of d.
  // Items are told apart by their place (two items may share a word): the
  // first sits top right, the others follow right to left, eight a row.
  const json& first = start["guiButtons"][0]["rect"];
  const float x0 = first[0].get<float>(), y0 = first[1].get<float>(), column = first[2].get<float>();
  std::map<int, std::pair<float, json>> place;  // item -> (drag, rect)
  for (float d = 0;; d = std::min(max, d + row * 2)) {
    std::string replay;
    // To the end, a row further than there is: the board stops at its end.
    const int end = Drag(s, d >= max ? max + row : d, 5, replay);
    const json board = RunBoard(s, replay, end + 2);
    const float offset = BoardField(board, "scrollOffset").get<float>();
    EXPECT_NEAR(offset, d, 1.0f);
    json playAll;
    for (const auto& b : board["guiButtons"])
      if (b["texture"] == "UI/btn_play") playAll = b["rect"];
    for (const auto& b : board["guiButtons"]) {
      const json& r = b["rect"];
      const float cy = r[1].get<float>() + r[3].get<float>() / 2;
      const bool whole = r[3].get<float>() >= row - 0.5f;
      const bool underPlay = playAll.is_array() && cy >= playAll[1].get<float>();
      if (b["texture"] == "UI/btn_play" || !whole || underPlay) continue;
      const int item = static_cast<int>(std::lround((r[1].get<float>() + offset - y0) / row)) * 8 +
                       static_cast<int>(std::lround((x0 - r[0].get<float>()) / column));
      EXPECT_EQ(b["texture"].get<std::string>().ends_with("/" + words[static_cast<std::size_t>(item)].get<std::string>()), true);
      if (!place.count(item)) place[item] = {d, r};
    }
    if (d >= max) break;
  }

  // One run: for each word a drag, a tap, the item view, and back.
  std::string replay;
  int frame = 5;
  std::vector<std::string> order;
  for (int item = 0; item < static_cast<int>(words.size()); ++item) {
    const std::string word = words[static_cast<std::size_t>(item)].get<std::string>();
    auto it = place.find(item);
    ASSERT_NE(it, place.end()) << word << " is never whole on screen";
    frame = Drag(s, it->second.first >= max ? max + row : it->second.first, frame, replay);
    const json& r = it->second.second;
    replay += std::to_string(frame) + " tap " +
              At(r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2) + "\n";
    replay += std::to_string(frame + 4) + " snapshot\n" + std::to_string(frame + 6) + " key Escape\n";
    frame += 12;
    order.push_back(word);
  }
  const json visit = RunBoard(s, replay, frame + 2);
  ASSERT_EQ(visit["snapshots"].size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const json& snap = visit["snapshots"][i];
    EXPECT_EQ(snap["scene"]["name"], "PlayScene") << order[i];
    EXPECT_EQ(snap["shared"]["Index"], static_cast<int>(i)) << order[i];
  }
}

// Keys alone: the arrows take the ring down the right-hand column to the
// last row and along it to the last word, and back up; Shift+Tab goes round
// through the back button and the play-all button to the last word again.
// Wherever the ring goes, the board has brought that item whole into view.
TEST_P(BoardScroll, KeysAloneTakeTheRingToTheLastWordAndTheBoardFollows) {
  const Size s = GetParam();
  const json start = RunBoard(s, "", 3);
  const float max = BoardField(start, "maxScroll").get<float>();
  const float gridTop = start["guiButtons"][0]["rect"][1].get<float>();
  const float row = start["guiButtons"][0]["rect"][3].get<float>();
  struct Step {
    std::string key;
    int item;  // the board item the ring is on after it; -1 another control
    std::string object = {};
  };
  std::vector<Step> steps = {{"key Tab", -1, "BackButton"}, {"key Tab", 0}};
  for (int r = 1; r <= 11; ++r) steps.push_back({"key Down", 8 * r});
  steps.push_back({"key Left", 89});
  for (int r = 10; r >= 0; --r) steps.push_back({"key Up", 8 * r + 1});
  steps.push_back({"keydown Shift", 1});
  steps.push_back({"key Tab", 0});
  steps.push_back({"key Tab", -1, "BackButton"});
  steps.push_back({"key Tab", 90});  // the play-all button comes after the board
  steps.push_back({"key Tab", 89});
  steps.push_back({"keyup Shift", 89});
  std::string replay;
  int frame = 5;
  for (const auto& st : steps) {
    replay += std::to_string(frame) + " " + st.key + "\n" + std::to_string(frame + 5) + " snapshot\n";
    frame += 8;
  }
  replay += std::to_string(frame) + " key Return\n";
  const json run = RunBoard(s, replay, frame + 6);
  ASSERT_EQ(run["snapshots"].size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const json& snap = run["snapshots"][i];
    const json& focus = snap["focus"];
    SCOPED_TRACE("step " + std::to_string(i) + ": " + steps[i].key);
    ASSERT_EQ(focus["shown"], true);
    if (steps[i].item < 0) {
      EXPECT_EQ(focus.value("object", ""), steps[i].object);
      continue;
    }
    ASSERT_EQ(focus["kind"], "guiButton");
    EXPECT_EQ(focus["index"], steps[i].item);
    if (steps[i].item == 90) continue;
    // The ring goes round the whole item, between the top of the board and the play-all button.
    json playAll;
    for (const auto& b : snap["guiButtons"])
      if (b["texture"] == "UI/btn_play") playAll = b["rect"];
    ASSERT_TRUE(playAll.is_array());
    const json& r = focus["rect"];
    EXPECT_NEAR(r[3].get<float>(), row, 0.5f);
    EXPECT_GE(r[1].get<float>(), gridTop - 0.5f);
    EXPECT_LE(r[1].get<float>() + r[3].get<float>(), playAll[1].get<float>() + 0.5f);
    const float offset = BoardField(snap, "scrollOffset").get<float>();
    if (steps[i].item >= 88) {
      EXPECT_NEAR(offset, max, 0.5f);
    }
    if (steps[i].item < 8) {
      EXPECT_NEAR(offset, 0.0f, 0.5f);
    }
  }
  EXPECT_EQ(run["scene"]["name"], "PlayScene");
  EXPECT_EQ(run["shared"]["Index"], 89);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardScroll, ::testing::Values(Size{800, 480}, Size{1280, 720}, Size{2340, 1080}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST(BoardScrollInput, APressThatBecomesADragOpensNothing) {
  const Size s{800, 480};
  const json start = RunBoard(s, "", 3);
  const json& r = start["guiButtons"][0]["rect"];
  const float x = r[0].get<float>() + r[2].get<float>() / 2, y = r[1].get<float>() + r[3].get<float>() / 2;
  // Down on the first word, 30 pixels away and back, up on the same word.
  const std::string replay = "5 press " + At(x, y) + "\n6 move " + At(x, y - 30) + "\n7 move " + At(x, y) +
                             "\n8 release " + At(x, y) + "\n";
  const json d = RunBoard(s, replay, 14);
  EXPECT_EQ(d["scene"]["name"], "MainScene");
  const json tapped = RunBoard(s, "5 tap " + At(x, y) + "\n", 10);
  EXPECT_EQ(tapped["scene"]["name"], "PlayScene") << "a plain tap still opens";
}

TEST(BoardScrollInput, TheWheelScrollsWithinBoundsAndTheEndClearsPlayAll) {
  const Size s{800, 480};
  const json start = RunBoard(s, "", 3);
  const float max = BoardField(start, "maxScroll").get<float>();
  EXPECT_EQ(BoardField(start, "scrollOffset"), 0.0f) << "it starts where the board always stood";
  float row = 0;
  for (const auto& b : start["guiButtons"]) row = std::max(row, b["rect"][3].get<float>());
  struct Case {
    const char* replay;
    float rows;  // -1: the maximum
  };
  const Case cases[] = {
      {"5 wheel -1\n", 0.5f},  // half a row a notch
      // The arrows are the ring's: the first shows it, the next move it
      // (the board follows only when it leaves the view).
      {"5 key Down\n", 0},
      {"5 key Down\n8 key Down\n", 0},
      {"5 wheel 3\n", 0},       // never above the top
      {"5 wheel -100\n", -1},   // never past the end
  };
  for (const auto& c : cases) {
    const json d = RunBoard(s, c.replay, 12);
    EXPECT_NEAR(BoardField(d, "scrollOffset").get<float>(), c.rows < 0 ? max : c.rows * row, 0.5f) << c.replay;
  }
  const json end = RunBoard(s, "5 wheel -100\n", 12);
  float lastBottom = 0, playTop = 1e9f;
  for (const auto& b : end["guiButtons"]) {
    const json& r = b["rect"];
    if (b["texture"] == "UI/btn_play")
      playTop = r[1].get<float>();
    else
      lastBottom = std::max(lastBottom, r[1].get<float>() + r[3].get<float>());
  }
  EXPECT_LE(lastBottom, playTop);
}

}  // namespace
}  // namespace hj::test
