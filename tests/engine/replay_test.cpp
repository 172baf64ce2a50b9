#include <gtest/gtest.h>

#include "engine/replay.h"

namespace hj {
namespace {

TEST(ReplayTest, ParsesEveryEventKind) {
  auto events = ParseReplay(
      "# comment\n"
      "0 tap 10 20\n"
      "1 press 1.5 2\n"
      "2 release 1.5 2\n"
      "3 move 4 5\n"
      "4 key Escape   # trailing comment\n"
      "5 keydown P\n"
      "6 keyup p\n"
      "7 click btnPlay\n"
      "8 guiclick 3\n"
      "9 snapshot\n"
      "\n",
      "r.txt");
  ASSERT_EQ(events.size(), 10u);
  EXPECT_EQ(events[0].kind, ReplayEvent::Kind::Tap);
  EXPECT_EQ(events[0].x, 10);
  EXPECT_EQ(events[1].x, 1.5f);
  EXPECT_EQ(events[4].key, Key::Escape);
  EXPECT_EQ(events[6].key, Key::P);
  EXPECT_EQ(events[7].object, "btnPlay");
  EXPECT_EQ(events[8].index, 3);
  EXPECT_EQ(events[9].kind, ReplayEvent::Kind::Snapshot);
  ReplayPlayer player(events);
  EXPECT_TRUE(player.SnapshotAfter(9));
  EXPECT_FALSE(player.SnapshotAfter(8));
  EXPECT_EQ(player.lastFrame(), 10);  // the run reaches the snapshot's frame
}

TEST(ReplayTest, MalformedLinesAreRefusedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"0 tap 1 2\nx tap 1 2\n", "r.txt:2: expected a frame number"},
      {"-3 tap 1 2\n", "r.txt:1: expected a frame number"},
      {"5\n", "r.txt:1: expected an event"},
      {"1 tap 1\n", "r.txt:1: expected \"FRAME tap X Y\""},
      {"1 tap a b\n", "r.txt:1: X and Y must be numbers"},
      {"1 tap 1 nan\n", "r.txt:1: X and Y must be numbers"},
      {"1 key Banana\n", "r.txt:1: unknown key \"Banana\""},
      {"1 jump 3\n", "r.txt:1: unknown event \"jump\""},
      {"1 guiclick -1\n", "r.txt:1: I must be a button number"},
      {"1 click\n", "r.txt:1: expected \"FRAME click OBJECT\""},
      {"1 snapshot now\n", "r.txt:1: expected \"FRAME snapshot\""},
      {"1 wheel\n", "r.txt:1: expected \"FRAME wheel NOTCHES\""},
      {"1 wheel up\n", "r.txt:1: NOTCHES must be a number"},
      {"1 wheel 1e9\n", "r.txt:1: NOTCHES must be a number"},
  };
  for (const auto& c : cases) {
    try {
      ParseReplay(c.text, "r.txt");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ReplayError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(ReplayTest, SnapshotsAreBoundedPerScript) {
  std::string text;
  for (int i = 0; i < kMaxReplaySnapshots; ++i) text += std::to_string(i) + " snapshot\n";
  EXPECT_EQ(ParseReplay(text, "r.txt").size(), static_cast<std::size_t>(kMaxReplaySnapshots));
  text += "5 snapshot\n";
  try {
    ParseReplay(text, "r.txt");
    ADD_FAILURE() << "accepted one snapshot too many";
  } catch (const ReplayError& e) {
    EXPECT_NE(std::string(e.what()).find(":" + std::to_string(kMaxReplaySnapshots + 1) + ": at most"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace hj
