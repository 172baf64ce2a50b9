// A teacher's own recordings: the app plays a file from the overlay folder (given with
// --overlay, or the per-user one) in place of the store's, and falls back to the store's
// when it does not decode.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/run_binary.h"

namespace hj::test {
namespace {
namespace fs = std::filesystem;

// A scene whose one voice plays the store's "ba" as it starts.
std::string VoiceScene() {
  std::string scene = TempPath(".json");
  WriteText(scene, R"({"objects": [
    {"name": "GameController", "tag": "GameController",
     "components": [{"type": "GameController"}, {"type": "AudioSource"}]},
    {"name": "Voice", "components": [{"type": "AudioSource", "clip": "Sounds/fathah/ba", "playOnCreate": true}]}
  ]})");
  return scene;
}

// Three seconds at 8000 Hz: still playing after a second and a half, where the store's
// clip of a syllable has long ended.
void WriteRecording(const fs::path& file) {
  fs::create_directories(file.parent_path());
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  std::vector<short> samples(3 * 8000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>(8000 * std::sin(i * 0.1));
  sf_writef_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(f);
}

struct Voice {
  nlohmann::json clip, playing;
  std::vector<std::string> debug;
};

Voice RunVoice(const std::vector<std::string>& extra, const std::map<std::string, std::string>& env = {}) {
  std::string dump = TempPath(".json");
  std::vector<std::string> args = {"--headless", "--debug", "--scene", VoiceScene(), "--frames", "90", "--dump", dump};
  args.insert(args.end(), extra.begin(), extra.end());
  auto r = RunHijaiyah(args, env);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Voice v;
  auto j = nlohmann::json::parse(ReadText(dump), nullptr, false);
  if (j.is_discarded()) return v;
  for (const auto& o : j["objects"])
    if (o["name"] == "Voice") {
      v.clip = o["audio"]["clip"];
      v.playing = o["audio"]["playing"];
    }
  for (const auto& l : j["log"]) v.debug.push_back(l["text"]);
  return v;
}

TEST(OverlayFolder, AWavInTheFolderIsPlayedInsteadOfTheStores) {
  Voice store = RunVoice({});
  EXPECT_EQ(store.clip, "Sounds/fathah/ba");
  EXPECT_EQ(store.playing, false);  // a syllable is over after 1.5 s

  fs::path overlay = TempPath("_overlay");
  WriteRecording(overlay / "Sounds" / "fathah" / "ba.wav");
  Voice teacher = RunVoice({"--overlay", overlay.string()});
  EXPECT_EQ(teacher.clip, "Sounds/fathah/ba");  // still named by its store path
  EXPECT_EQ(teacher.playing, true);
  EXPECT_TRUE(teacher.debug.empty());
}

TEST(OverlayFolder, TheUsersOwnFolderFollowsTheXdgDataHome) {
  fs::path data = TempPath("_data");
  WriteRecording(data / "hijaiyah" / "overlay" / "Sounds" / "fathah" / "ba.wav");
  EXPECT_EQ(RunVoice({}, {{"XDG_DATA_HOME", data.string()}}).playing, true);
  // Without XDG_DATA_HOME (or with a relative one, which the convention says to ignore):
  // ~/.local/share.
  fs::path home = TempPath("_home");
  WriteRecording(home / ".local" / "share" / "hijaiyah" / "overlay" / "Sounds" / "fathah" / "ba.wav");
  EXPECT_EQ(RunVoice({}, {{"XDG_DATA_HOME", ""}, {"HOME", home.string()}}).playing, true);
  EXPECT_EQ(RunVoice({}, {{"XDG_DATA_HOME", "relative/data"}, {"HOME", home.string()}}).playing, true);
}

TEST(OverlayFolder, AFileThatDoesNotDecodeFallsBackToTheStoresWithOneDebugLine) {
  fs::path overlay = TempPath("_overlay");
  fs::create_directories(overlay / "Sounds" / "fathah");
  WriteText((overlay / "Sounds" / "fathah" / "ba.wav").string(), "RIFF....WAVEfmt and then nothing");
  Voice v = RunVoice({"--overlay", overlay.string()});
  EXPECT_EQ(v.clip, "Sounds/fathah/ba");  // the store's clip, loaded and played
  EXPECT_EQ(v.playing, false);
  int lines = 0;
  for (const auto& l : v.debug) lines += l.find("ba.wav") != std::string::npos && l.find("overlay") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST(OverlayFolder, AnOverlayThatIsNoFolderIsRefused) {
  auto r = RunHijaiyah({"--headless", "--overlay", TempPath("_missing")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--overlay"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("not a folder"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace hj::test
