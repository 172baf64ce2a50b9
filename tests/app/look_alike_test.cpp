// The look-alike letters through the binary: rounds answered right and wrong by
// replay, the dots lit on a wrong answer, the missed letter asked again within the
// run, and the summary with stars after ten rounds.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/walk.h"
#include "support/png_file.h"

namespace hj::test {
namespace {

// Frames after an answer until the next round has been dealt: the dots show 2 s,
// the reward 1.2 s.
constexpr int kAfterWrong = 130, kAfterRight = 80;

json Game(const json& d) { return Fields(Obj(d, "LookAlike"), "LookAlikeScript"); }

int SlotOf(const json& game, bool right) {
  const auto& shown = game["arrShown"];
  for (std::size_t i = 0; i < shown.size(); ++i)
    if ((shown[i] == game["strHeard"]) == right) return static_cast<int>(i);
  return -1;
}

// Plays rounds one answer at a time: each run replays the answers so far, and the
// state it ends in says which slot the next answer taps. Returns the replay and the
// state after each round was dealt (the first entry: round 1).
struct Played {
  std::string replay;
  int frame = 3;
  std::vector<json> rounds;
};
Played Play(const std::vector<bool>& answers) {
  Played p;
  for (bool right : answers) {
    json d = RunReplay(p.replay + std::to_string(p.frame) + " snapshot\n", {"--scene", "LookAlikeScene"});
    if (d.is_null()) return p;
    const json game = Game(d["snapshots"][0]);
    p.rounds.push_back(game);
    const int slot = SlotOf(game, right);
    if (slot < 0) return p;
    p.replay += std::to_string(p.frame) + " click Choice" + std::to_string(slot + 1) + "\n";
    p.frame += right ? kAfterRight : kAfterWrong;
  }
  json d = RunReplay(p.replay + std::to_string(p.frame) + " snapshot\n", {"--scene", "LookAlikeScene"});
  if (!d.is_null()) p.rounds.push_back(Game(d["snapshots"][0]));
  return p;
}

// Pixels inside the rectangle that differ between the two pictures, and of those
// the ones in the lit dots' orange.
struct Change {
  int differ = 0, orange = 0;
};
Change Compare(const SDL_Surface* a, const SDL_Surface* b, const json& rect) {
  Change c;
  const int x0 = rect[0].get<int>(), y0 = rect[1].get<int>(), w = rect[2].get<int>(), h = rect[3].get<int>();
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const auto* p = static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch + x * 4;
      const auto* q = static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch + x * 4;
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 30) continue;
      ++c.differ;
      if (p[0] > 230 && p[1] > 80 && p[1] < 150 && p[2] < 60) ++c.orange;
    }
  return c;
}

TEST(LookAlike, AWrongAnswerLightsTheDotsAndARightOneIsRewarded) {
  // Round 1 as dealt: which slot is wrong and which right.
  json start = RunReplay("3 snapshot\n", {"--scene", "LookAlikeScene"});
  ASSERT_FALSE(start.is_null());
  const json first = Game(start["snapshots"][0]);
  const int wrong = SlotOf(first, false), right = SlotOf(first, true);
  ASSERT_GE(wrong, 0);
  const std::string heardSlot = "Choice" + std::to_string(right + 1);

  // The same moment with and without the wrong answer: the heard letter's card
  // changes, to its dots in orange.
  const std::string lit = TempPath(".png"), plain = TempPath(".png"), script = TempPath(".replay"),
                    dump = TempPath(".json");
  WriteText(script, "3 click Choice" + std::to_string(wrong + 1) + "\n30 snapshot\n");
  ASSERT_EQ(RunHijaiyah({"--headless", "--scene", "LookAlikeScene", "--replay", script, "--frames", "30",
                         "--dump", dump, "--screenshot", lit})
                .exitCode,
            0);
  ASSERT_EQ(RunHijaiyah({"--headless", "--scene", "LookAlikeScene", "--frames", "30", "--screenshot", plain}).exitCode,
            0);
  const json wrongState = json::parse(ReadText(dump));
  const json game = Game(wrongState);
  EXPECT_EQ(game["isShowingDots"], true);
  EXPECT_EQ(game["intPicked"], wrong);
  EXPECT_EQ(game["intRight"], 0);
  EXPECT_EQ(Fields(Obj(wrongState, "Prompt"), "Text")["text"], "Lihat titiknya!");
  EXPECT_EQ(Fields(Obj(wrongState, heardSlot), "Image")["sprite"], "LookAlike/dots/" + first["strHeard"].get<std::string>());
  auto a = ReadPng(lit), b = ReadPng(plain);
  ASSERT_TRUE(a && b);
  const Change heard = Compare(a.get(), b.get(), Obj(wrongState, heardSlot)["rect"]);
  EXPECT_GT(heard.orange, 30) << heard.differ << " pixels differ";
  EXPECT_EQ(Obj(wrongState, "GameController")["audio"]["clip"], "Audio/SoundError");

  // Answered right instead: the reward, a point, and after it the next round.
  json d = RunReplay("3 click " + heardSlot + "\n10 snapshot\n" + std::to_string(10 + kAfterRight) + " snapshot\n",
                     {"--scene", "LookAlikeScene"});
  ASSERT_FALSE(d.is_null());
  EXPECT_EQ(Game(d["snapshots"][0])["intRight"], 1);
  EXPECT_EQ(Obj(d["snapshots"][0], "Right")["active"], true);
  EXPECT_EQ(Game(d["snapshots"][1])["intRound"], 2);
  EXPECT_EQ(Obj(d["snapshots"][1], "Right")["active"], false);
  ExpectNoErrors(d);
}

TEST(LookAlike, AMissedLetterIsAskedAgainAndTenRoundsEndInStars) {
  // Round 1 missed, every other one right.
  std::vector<bool> answers(10, true);
  answers[0] = false;
  Played p = Play(answers);
  ASSERT_EQ(p.rounds.size(), 11u);
  const std::string missed = p.rounds[0]["strHeard"];
  EXPECT_EQ(p.rounds[1]["arrAgain"], json::array({missed}));
  bool askedAgain = false;
  for (int r = 1; r < 4; ++r) askedAgain = askedAgain || p.rounds[static_cast<std::size_t>(r)]["strHeard"] == missed;
  EXPECT_TRUE(askedAgain) << "the missed letter " << missed << " did not come back by round 4";
  // Its group counts the miss.
  bool counted = false;
  for (const auto& g : p.rounds[1]["arrGroupMisses"])
    counted = counted || (g.get<std::string>().find(missed) != std::string::npos &&
                          g.get<std::string>().substr(g.get<std::string>().size() - 1) == "1");
  EXPECT_TRUE(counted) << p.rounds[1]["arrGroupMisses"];
  for (std::size_t r = 0; r < 10; ++r) EXPECT_EQ(p.rounds[r]["intRound"], static_cast<int>(r) + 1);

  const json end = p.rounds.back();
  EXPECT_EQ(end["isFinished"], true);
  EXPECT_EQ(end["intRight"], 9);
  EXPECT_EQ(end["intStars"], 3);
  json d = RunReplay(p.replay + std::to_string(p.frame) + " snapshot\n", {"--scene", "LookAlikeScene"});
  ASSERT_FALSE(d.is_null());
  EXPECT_EQ(Obj(d, "Summary")["active"], true);
  EXPECT_EQ(Fields(Obj(d, "SummaryText"), "Text")["text"], "Benar 9 dari 10");
  EXPECT_EQ(Obj(d, "Choice1")["active"], false);
  ExpectNoErrors(d);
}

}  // namespace
}  // namespace hj::test
