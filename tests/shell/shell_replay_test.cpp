// The shell through the binary: the review scene played as the home scene
// (a copy under the name of build index 0), driven by a replay and read back
// from the state dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace hj::test {
namespace {

using nlohmann::json;

class ShellReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto build = json::parse(ReadText(std::string(HJ_SOURCE_SCENES) + "/build.json"));
    home_ = build["scenes"][0].get<std::string>();
    dir_ = TempPath("-shell");
    std::filesystem::create_directories(dir_);
    homeFile_ = dir_ + "/" + home_ + ".json";
    WriteText(homeFile_, ReadText(std::string(HJ_SOURCE_SCENES) + "/ShellDemoScene.json"));
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  json Run(const std::string& replay, int frames) {
    std::string script = dir_ + "/replay.txt", dump = dir_ + "/dump.json";
    WriteText(script, replay);
    auto r = RunHijaiyah({"--headless", "--scene", homeFile_, "--replay", script, "--frames",
                          std::to_string(frames), "--dump", dump});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return json::parse(ReadText(dump));
  }
  static std::vector<json> Objects(const json& dump, const std::string& key, const std::string& value) {
    std::vector<json> out;
    for (const auto& o : dump["objects"])
      if (o[key] == value) out.push_back(o);
    return out;
  }
  static json Object(const json& dump, const std::string& name) {
    auto found = Objects(dump, "name", name);
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? json() : found[0];
  }
  static json Fields(const json& object, const std::string& type) {
    for (const auto& c : object["components"])
      if (c["type"] == type) return c["fields"];
    ADD_FAILURE() << object["name"] << " has no " << type;
    return json();
  }
  static bool QuestionOpen(const json& dump) {
    bool shown = Fields(Object(dump, "QuitPanel"), "Animator")["value"] == false;
    bool backdrop = Object(dump, "QuitBackground")["active"] == true;
    EXPECT_EQ(shown, backdrop) << "the panel and its backdrop disagree";
    return shown && backdrop;
  }

  std::string home_, dir_, homeFile_;
};

TEST_F(ShellReplayTest, BackKeyOpensTheQuitQuestion) {
  json d = Run("5 key Escape\n", 30);
  EXPECT_TRUE(QuestionOpen(d));
  EXPECT_EQ(d["quitRequested"], false);
}

TEST_F(ShellReplayTest, NoClosesTheQuestionAndSwitchedOffMusicStaysOffAcrossAVisit) {
  json d = Run(
      "5 key Escape\n"
      "30 click QuitNo\n"
      "60 click SpeakerButton\n"
      "70 click NextButton\n"   // another scene, with a music object of its own
      "100 click HomeButton\n"  // and back home
      ,
      130);
  EXPECT_EQ(d["frame"], 130);  // the run was not ended by a quit
  EXPECT_EQ(d["quitRequested"], false);
  EXPECT_FALSE(QuestionOpen(d));
  EXPECT_EQ(d["scene"]["buildIndex"], 0);
  EXPECT_EQ(d["scene"]["name"], home_);

  auto music = Objects(d, "tag", "GameMusic");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(Fields(music[0], "GameMusic")["isPlaying"], false);
  EXPECT_EQ(Fields(music[0], "GameMusic")["isInstance"], true);
  EXPECT_EQ(music[0]["audio"]["clip"], "Audio/Music");
  EXPECT_EQ(music[0]["audio"]["playing"], false);
  EXPECT_EQ(Object(d, "SpeakerButton")["image"]["sprite"], "UI/speaker_off");
  EXPECT_EQ(Fields(Object(d, "SpeakerButton"), "GameMusicOnOff")["gameMusic"], "GameMusic");
}

TEST_F(ShellReplayTest, TheMusicPlaysUntilSwitchedOffAndTheSpeakerIsOnlyAtHome) {
  json d = Run("5 click NextButton\n", 40);
  EXPECT_EQ(d["scene"]["name"], "ShellDemoScene");
  auto music = Objects(d, "tag", "GameMusic");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0]["audio"]["playing"], true);
  EXPECT_TRUE(Objects(d, "name", "SpeakerButton").empty());
}

}  // namespace
}  // namespace hj::test
