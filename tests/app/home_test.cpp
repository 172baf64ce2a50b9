// The home scene through the binary: its quit question, opened by the Back
// key or the quit button, and the music switch that holds across scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/walk.h"

namespace hj::test {
namespace {

bool QuestionOpen(const json& d) {
  const bool panel = Obj(d, "QuitPanel")["active"] == true, backdrop = Obj(d, "QuitBackground")["active"] == true;
  EXPECT_EQ(panel, backdrop) << "the panel and its backdrop disagree";
  return panel && backdrop;
}

TEST(HomeQuit, BackKeyOpensTheQuestionAndNoClosesIt) {
  auto s = Walk({"key Escape", "key Escape", "click LearnTile", "click QuitNo", "click LearnTile"});
  ASSERT_EQ(s.size(), 6u);
  EXPECT_TRUE(QuestionOpen(s[0]));
  EXPECT_EQ(s[0]["scene"]["name"], "HomeScene");
  EXPECT_TRUE(QuestionOpen(s[1]));  // a second Back key does not close it
  // While it is open the backdrop takes the touches meant for the tiles.
  EXPECT_TRUE(QuestionOpen(s[2]));
  EXPECT_EQ(s[2]["scene"]["name"], "HomeScene");
  EXPECT_FALSE(QuestionOpen(s[3]));
  EXPECT_EQ(s[3]["quitRequested"], false);
  EXPECT_EQ(s[4]["scene"]["name"], "LearnMenuScene");  // the tiles work again
  ExpectNoErrors(s.back());
}

TEST(HomeQuit, QuitButtonOpensTheQuestionAndYesEndsTheApp) {
  auto s = Walk({"click QuitButton", "click QuitYes", "click LearnTile"});
  ASSERT_GE(s.size(), 2u);
  EXPECT_TRUE(QuestionOpen(s[0]));
  const json& last = s.back();
  EXPECT_EQ(last["quitRequested"], true);
  EXPECT_LT(last["frame"].get<int>(), 2 + 2 * kStepFrames);  // ended at the answer, before the next tap
  EXPECT_EQ(last["scene"]["name"], "HomeScene");
}

// The home buttons lie on screen, apart from each other, at every shape of
// screen, with the question's buttons over the dimmed home.
TEST(HomeQuit, QuestionButtonsAreLargeAndOnScreen) {
  for (const char* size : {"800x480", "1024x768", "2340x1080"}) {
    SCOPED_TRACE(size);
    auto s = Walk({"key Escape"}, {"--size", size});
    ASSERT_EQ(s.size(), 2u);
    const int w = std::stoi(size), h = std::stoi(std::string(size).substr(std::string(size).find('x') + 1));
    const float scale = std::min(w / 800.0f, h / 480.0f);
    for (const char* name : {"QuitYes", "QuitNo"}) {
      json o = Obj(s[0], name);
      ASSERT_TRUE(o.is_object()) << name;
      EXPECT_EQ(o["button"]["touchable"], true) << name;
      const float x = o["rect"][0], y = o["rect"][1], bw = o["rect"][2], bh = o["rect"][3];
      EXPECT_GE(std::min(bw, bh), 96 * scale) << name;  // large enough for a small finger
      EXPECT_GE(x, 0);
      EXPECT_GE(y, 0);
      EXPECT_LE(x + bw, w);
      EXPECT_LE(y + bh, h);
    }
    const float yesRight = Obj(s[0], "QuitYes")["rect"][0].get<float>() + Obj(s[0], "QuitYes")["rect"][2].get<float>();
    EXPECT_LT(yesRight, Obj(s[0], "QuitNo")["rect"][0].get<float>());
  }
}

json Music(const json& d) {
  auto music = Tagged(d, "GameMusic");
  EXPECT_EQ(music.size(), 1u) << "exactly one music object";
  return music.empty() ? json() : music[0];
}

TEST(HomeMusic, SwitchedOffStaysOffAcrossAVisitAndComesBackOn) {
  auto s = Walk({"move 1 1", "click SpeakerButton", "click LearnTile", "click Category0", "key Escape", "key Escape",
                 "click SpeakerButton"});
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(Music(s[0])["audio"]["clip"], "Audio/Music");
  EXPECT_EQ(Music(s[0])["audio"]["playing"], true);
  EXPECT_EQ(Obj(s[0], "SpeakerButton")["image"]["sprite"], "UI/speaker_on");

  EXPECT_EQ(Music(s[1])["audio"]["playing"], false);
  EXPECT_EQ(Fields(Music(s[1]), "GameMusic")["isPlaying"], false);
  EXPECT_EQ(Obj(s[1], "SpeakerButton")["image"]["sprite"], "UI/speaker_off");

  for (std::size_t i : {2u, 3u, 4u}) {  // the menu, a board, the menu again
    EXPECT_EQ(Music(s[i])["audio"]["playing"], false) << s[i]["scene"]["name"];
    EXPECT_EQ(Obj(s[i], "SpeakerButton"), nullptr) << "the speaker is only at home";
  }
  EXPECT_EQ(s[3]["scene"]["name"], "MainScene");

  // Home again: its own music object has gone, the kept one is still off.
  EXPECT_EQ(s[5]["scene"]["name"], "HomeScene");
  EXPECT_EQ(Music(s[5])["audio"]["playing"], false);
  EXPECT_EQ(Fields(Music(s[5]), "GameMusic")["isPlaying"], false);
  EXPECT_EQ(Obj(s[5], "SpeakerButton")["image"]["sprite"], "UI/speaker_off");

  EXPECT_EQ(Music(s[6])["audio"]["playing"], true);
  EXPECT_EQ(Obj(s[6], "SpeakerButton")["image"]["sprite"], "UI/speaker_on");
  ExpectNoErrors(s.back());
}

// The colouring page: reached from its tile, painted by a drag, left by the
// Back key and by its home button.
TEST(HomeColouring, TileOpensThePageAndBothWaysLeadHome) {
  auto s = Walk({"click ColouringTile", "key Escape", "click ColouringTile", "click HomeButton"});
  ASSERT_EQ(s.size(), 5u);
  ExpectAt(s[0], {"ColouringScene", 0, 0, ""});
  ExpectAt(s[1], {"HomeScene", 0, 0, ""});
  ExpectAt(s[2], {"ColouringScene", 0, 0, ""});
  ExpectAt(s[3], {"HomeScene", 0, 0, ""});
}

}  // namespace
}  // namespace hj::test
