// What a child sees on an answer, through the binary: in the quiz and in
// training a right and a wrong answer each change the picture around the
// touched card in the frame after the touch, and the dump names the running
// effect; five right answers in a row bring the celebration, gone within
// two seconds; with the P pause the effect stands still.
#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "support/png_file.h"
#include "support/dump_reading.h"
#include "support/run_binary.h"

namespace hj::test {
namespace {
using nlohmann::json;
using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

struct Shot {
  json dump;
  SurfacePtr picture{nullptr, SDL_FreeSurface};
};

Shot RunScene(const std::string& scene, const std::string& replay, int frames) {
  const std::string script = TempPath(".replay"), dump = TempPath(".json"), png = TempPath(".png");
  WriteText(script, replay);
  RunResult r = RunHijaiyah({"--headless", "--scene", scene, "--frames", std::to_string(frames), "--replay", script,
                             "--dump", dump, "--screenshot", png});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Shot s;
  if (r.exitCode != 0) return s;
  s.dump = json::parse(ReadText(dump));
  if (SurfacePtr read = ReadPng(png)) s.picture.reset(read.release());
  return s;
}

// Pixels that differ between two screenshots inside a rectangle (x, y, w, h).
int Changed(const Shot& a, const Shot& b, const json& rect) {
  if (!a.picture || !b.picture) return -1;
  int n = 0;
  const int x0 = std::max(0, static_cast<int>(rect[0].get<float>())), y0 = std::max(0, static_cast<int>(rect[1].get<float>()));
  const int x1 = std::min(a.picture->w, static_cast<int>(rect[0].get<float>() + rect[2].get<float>()));
  const int y1 = std::min(a.picture->h, static_cast<int>(rect[1].get<float>() + rect[3].get<float>()));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const auto* p = static_cast<const std::uint8_t*>(a.picture->pixels) + y * a.picture->pitch + x * 4;
      const auto* q = static_cast<const std::uint8_t*>(b.picture->pixels) + y * b.picture->pitch + x * 4;
      if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) ++n;
    }
  return n;
}

// The slot (0 to 4) of the asked item in a quiz dump.
int RightSlot(const json& d) {
  const json pictures = DumpField(d, "Quiz", "arrPictures"), asked = DumpField(d, "Quiz", "strObject");
  for (std::size_t i = 0; i < pictures.size(); ++i)
    if (pictures[i] == asked) return static_cast<int>(i);
  return -1;
}

struct Answer {
  const char* scene;
  bool right;
  const char* effect;  // the effect object that must run
};

class AnswerFeedback : public ::testing::TestWithParam<Answer> {};

TEST_P(AnswerFeedback, ChangesThePictureAroundTheCardInTheNextFrames) {
  const Answer& a = GetParam();
  const Shot before = RunScene(a.scene, "", 10);
  std::string card, tap;
  if (std::string(a.scene) == "QuizScene") {
    const int right = RightSlot(before.dump);
    ASSERT_GE(right, 0);
    card = "Picture" + std::to_string((a.right ? right : (right + 1) % 5) + 1);
    if (!a.right && DumpField(before.dump, "Quiz", "arrPictures")[static_cast<std::size_t>((right + 1) % 5)] ==
                        DumpField(before.dump, "Quiz", "strObject"))
      GTEST_SKIP() << "the asked item stands in two slots";
    tap = "10 click " + card + "\n";
  } else {
    // Training: the next button counts the turn as read, the play button
    // reveals it (the world targets under the cards, at 800 x 480).
    card = "Picture1";
    tap = a.right ? "10 tap 490 422\n" : "10 tap 308 422\n";
  }
  const Shot still = RunScene(a.scene, "", 14), answered = RunScene(a.scene, tap, 14);
  EXPECT_EQ(DumpField(answered.dump, a.effect, "runningOn").size() > 0, true) << answered.dump.dump().substr(0, 200);
  const json& rect = DumpObject(answered.dump, card)["rect"];
  ASSERT_TRUE(rect.is_array()) << card;
  // A margin round the card: the stars and the sway reach beyond it.
  json around = json::array({rect[0].get<float>() - 40, rect[1].get<float>() - 40, rect[2].get<float>() + 80,
                             rect[3].get<float>() + 80});
  EXPECT_GT(Changed(still, answered, around), 500) << card;
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerFeedback,
                         ::testing::Values(Answer{"QuizScene", true, "EffectRight"},
                                           Answer{"QuizScene", false, "EffectWrong"},
                                           Answer{"TrainingScene", true, "EffectRead"},
                                           Answer{"TrainingScene", false, "EffectReveal"}),
                         [](const auto& info) {
                           return std::string(info.param.scene) + (info.param.right ? "_Right" : "_Wrong");
                         });

TEST(QuizFeedback, TheFifthRightAnswerInARowCelebratesForLessThanTwoSeconds) {
  std::string replay;
  int frame = 10;
  for (int k = 0; k < 5; ++k) {
    const Shot asked = RunScene("QuizScene", replay, frame);
    const int right = RightSlot(asked.dump);
    ASSERT_GE(right, 0);
    if (k < 4) {
      EXPECT_TRUE(DumpField(asked.dump, "EffectCelebrate", "runningOn").empty()) << "answer " << k;
    }
    replay += std::to_string(frame) + " click Picture" + std::to_string(right + 1) + "\n";
    frame += 75;  // past the one-second wait and the next deal
  }
  const int fifth = frame - 75;
  const Shot celebrating = RunScene("QuizScene", replay, fifth + 12);
  EXPECT_EQ(DumpField(celebrating.dump, "Quiz", "intStreak"), 5);
  EXPECT_EQ(DumpField(celebrating.dump, "EffectCelebrate", "runningOn").size(), 1u);
  const Shot after = RunScene("QuizScene", replay, fifth + 1 + 120);
  EXPECT_TRUE(DumpField(after.dump, "EffectCelebrate", "runningOn").empty());
  EXPECT_EQ(DumpField(after.dump, "Quiz", "intScore"), 5) << "the Part's scoring goes on beneath";
}

TEST(QuizFeedback, ThePauseHoldsTheEffectStill) {
  const int right = RightSlot(RunScene("QuizScene", "", 10).dump);
  ASSERT_GE(right, 0);
  const std::string replay = "10 click Picture" + std::to_string(right + 1) + "\n14 key P\n";
  const Shot early = RunScene("QuizScene", replay, 20), late = RunScene("QuizScene", replay, 80);
  EXPECT_EQ(DumpField(late.dump, "EffectRight", "runningOn").size(), 1u) << "a second later it still runs";
  EXPECT_EQ(Changed(early, late, json::array({0, 0, 800, 480})), 0);
}

}  // namespace
}  // namespace hj::test
