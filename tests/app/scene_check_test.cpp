// A broken scene file beside the binary: the scene shown first is read
// before anything opens, every other one is checked once home is drawn.
// Each refused file is said once, with its file and JSON path; the run goes
// on where it is, never into a half-made scene, and ends with code 2.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/run_binary.h"

namespace hj::test {
namespace {
namespace fs = std::filesystem;

constexpr const char* kBroken = R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})";
constexpr const char* kWhy = ": /objects/0/components/0/type: unknown component \"Nope\"";

// The binary (linked, or copied) beside a copy of the bundled scenes, one
// of them replaced.
fs::path BinaryWithScenes(const std::string& broken) {
  const fs::path dir = TempPath("_app");
  fs::create_directories(dir / "scenes");
  std::error_code ec;
  fs::create_hard_link(HJ_BINARY, dir / "hijaiyah", ec);
  if (ec) fs::copy_file(HJ_BINARY, dir / "hijaiyah");
  for (const auto& f : fs::directory_iterator(HJ_SOURCE_DIR "/scenes"))
    if (f.path().extension() == ".json") fs::copy_file(f.path(), dir / "scenes" / f.path().filename());
  if (!broken.empty()) WriteText((dir / "scenes" / (broken + ".json")).string(), kBroken);
  return dir;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A generous bound: a run that hangs on a refused scene fails here rather
// than holding the suite until its own time-out.
BoundedResult RunWith(const fs::path& dir, const std::string& replay, int frames, const std::string& dump) {
  std::vector<std::string> args{"--headless", "--frames", std::to_string(frames), "--resources", HJ_RESOURCES_DIR,
                                "--dump", dump};
  if (!replay.empty()) {
    const std::string script = TempPath(".replay");
    WriteText(script, replay);
    args.insert(args.end(), {"--replay", script});
  }
  BoundedResult r = RunHijaiyahAt((dir / "hijaiyah").string(), args, {}, 120);
  EXPECT_FALSE(r.timedOut);
  return r;
}

TEST(SceneCheck, AllGoodSaysNothing) {
  const fs::path dir = BinaryWithScenes("");
  const std::string dump = TempPath(".json");
  BoundedResult r = RunWith(dir, "2 click LearnTile\n", 8, dump);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(nlohmann::json::parse(ReadText(dump))["scene"]["name"], "LearnMenuScene");
}

TEST(SceneCheck, ABrokenSceneIsSaidOnceAtStartAndNeverEntered) {
  const fs::path dir = BinaryWithScenes("LearnMenuScene");
  const std::string line = "hijaiyah: " + (dir / "scenes" / "LearnMenuScene.json").string() + kWhy + "\n";
  for (const std::string replay : {"", "2 click LearnTile\n6 click LearnTile\n"}) {
    SCOPED_TRACE(replay);
    const std::string dump = TempPath(".json");
    BoundedResult r = RunWith(dir, replay, 10, dump);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Count(r.err, line), 1u) << r.err;
    EXPECT_EQ(r.err, line);
    // The run went on at home and wrote its outputs.
    const auto d = nlohmann::json::parse(ReadText(dump));
    EXPECT_EQ(d["scene"]["name"], "HomeScene");
    EXPECT_EQ(d["frame"], 10);
    bool logged = false;
    for (const auto& l : d["log"]) logged |= l["error"].get<bool>() && l["text"].get<std::string>().find(kWhy) != std::string::npos;
    EXPECT_EQ(logged, !replay.empty()) << "a refused load is in the log";
  }
}

TEST(SceneCheck, ABrokenFirstSceneStopsTheRunBeforeItStarts) {
  const fs::path dir = BinaryWithScenes("HomeScene");
  const std::string dump = TempPath(".json");
  BoundedResult r = RunWith(dir, "", 1, dump);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "hijaiyah: " + (dir / "scenes" / "HomeScene.json").string() + kWhy + "\n");
  EXPECT_FALSE(fs::exists(dump));
}

// In a window the launch is read while the display starts: a refused file
// still stops the run with its one line, before any window shows.
TEST(SceneCheck, ABrokenSceneStopsAWindowedRunBeforeItOpens) {
  const std::string file = TempPath("_Broken.json");
  WriteText(file, kBroken);
  RunResult r = RunHijaiyahInXvfb({"--scene", file, "--frames", "3"});
  if (r.exitCode == kNoXServer) GTEST_SKIP() << "no X server: " << r.err;
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "hijaiyah: " + file + kWhy + "\n");
}

}  // namespace
}  // namespace hj::test
