#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

#include "support/run_binary.h"

namespace hj::test {
namespace {

TEST(CommandLineTest, HeadlessRunWritesTheDumpWithSharedState) {
  std::string dump = TempPath(".json");
  auto r = RunHijaiyah({"--headless", "--frames", "3", "--category", "2", "--index", "4", "--dump", dump});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto j = nlohmann::json::parse(ReadText(dump));
  EXPECT_EQ(j["frame"], 3);
  EXPECT_EQ(j["scene"]["buildIndex"], 0);
  EXPECT_EQ(j["shared"]["Category"], 2);
  EXPECT_EQ(j["shared"]["Index"], 0);  // the home menu starts on the first item
  EXPECT_EQ(j["shared"]["Language"], "id");
  EXPECT_EQ(j["shared"]["IsFirstLoad"], true);
  bool controller = false;
  for (const auto& o : j["objects"])
    if (o["tag"] == "GameController") controller = true;
  EXPECT_TRUE(controller);

  // A scene that keeps the item shows the one given.
  r = RunHijaiyah({"--headless", "--frames", "3", "--scene", "PlayScene", "--category", "2", "--index", "4", "--dump",
                   dump});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  j = nlohmann::json::parse(ReadText(dump));
  EXPECT_EQ(j["shared"]["Category"], 2);
  EXPECT_EQ(j["shared"]["Index"], 4);
}

TEST(CommandLineTest, AFixtureSceneRunsByFileName) {
  std::string dump = TempPath(".json");
  auto r = RunHijaiyah({"--headless", "--scene", std::string(HJ_TEST_FIXTURES) + "/tiny.json", "--frames", "3",
                        "--dump", dump});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto j = nlohmann::json::parse(ReadText(dump));
  EXPECT_EQ(j["scene"]["name"], "tiny");
  bool label = false;
  for (const auto& o : j["objects"])
    if (o["name"] == "Label") {
      label = true;
      EXPECT_EQ(o["text"]["text"], "Dibaca: 0");
      EXPECT_EQ(o["text"]["visible"], true);
    }
  EXPECT_TRUE(label);
}

TEST(CommandLineTest, BadInputGetsOneLineAndExitCodeTwo) {
  std::string broken = TempPath(".json");
  WriteText(broken, R"({"objects": [{"name": "x", "components": [{"type": "Text", "fontSize": "huge"}]}]})");
  std::string badReplay = TempPath(".txt");
  WriteText(badReplay, "0 tap 1 2\n3 wiggle\n");
  // A folder with pictures in it but no list of files is not a store.
  std::string notAStore = TempPath("_folder");
  std::filesystem::create_directories(notAStore + "/UI");
  WriteText(notAStore + "/UI/btn_home.png", "");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--headless", "--frames", "many"}, "--frames: expected a whole number"},
      {{"--headless", "--frames"}, "--frames needs a number"},
      {{"--headless", "--size", "12by7"}, "--size: expected WIDTHxHEIGHT"},
      {{"--headless", "--network", "maybe"}, "--network: expected on or off"},
      {{"--headless", "--ads", "real"}, "--ads: expected none or test"},
      {{"--headless", "--category", "99999999999"}, "--category: expected a whole number"},
      {{"--headless", "--scene", "NoSuchScene"}, "no scene named \"NoSuchScene\""},
      {{"--headless", "--scene", broken}, "/objects/0/components/0/fontSize: expected a number"},
      {{"--headless", "--replay", badReplay}, ":2: unknown event \"wiggle\""},
      {{"--headless", "--replay", "/nonexistent/replay.txt"}, "not a readable file"},
      {{"--headless", "--resources", "/nonexistent/store"}, "not a folder"},
      {{"--headless", "--resources", notAStore}, "not a resource store (no manifest.tsv)"},
      {{"--headless", "--dump", "/nonexistent-dir/state.json"}, "--dump: /nonexistent-dir/state.json: cannot be written"},
      {{"--headless", "--screenshot", notAStore}, "cannot be written (is a folder)"},
  };
  for (const auto& c : cases) {
    auto r = RunHijaiyah(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(CommandLineTest, AnUnwritableOutputIsRefusedBeforeTheRun) {
  // A run that would last for hours ends at once: the check comes first.
  for (const char* option : {"--dump", "--screenshot"}) {
    auto r = RunHijaiyahBounded({"--headless", "--frames", "100000000", option, "/nonexistent-dir/out"}, 20);
    EXPECT_FALSE(r.timedOut) << option;
    EXPECT_EQ(r.exitCode, 2) << option;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // A writable path that was not there is not left behind by the check
  // when the run then fails for another reason (here: no display).
  std::string shot = TempPath(".png");
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  auto r = RunHijaiyah({"--frames", "1", "--screenshot", shot});
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST(CommandLineTest, HelpHasALineForEveryOption) {
  auto r = RunHijaiyah({"--help"});
  ASSERT_EQ(r.exitCode, 0);
  for (const char* option : {"--headless", "--frames N", "--size WxH", "--fullscreen", "--scene NAME", "--category N",
                             "--index N", "--seed N", "--replay FILE", "--dump FILE", "--screenshot FILE", "--debug",
                             "--editor", "--network on|off", "--resources DIR", "--overlay DIR", "--ads none|test",
                             "--help"}) {
    auto at = r.out.find(option);
    ASSERT_NE(at, std::string::npos) << option;
    auto lineStart = r.out.rfind('\n', at) + 1, lineEnd = r.out.find('\n', at);
    // The option starts its own line and a description follows it there.
    std::string line = r.out.substr(lineStart, lineEnd - lineStart);
    const std::string first = std::string(option) == "--help" ? "-h, --help" : option;
    EXPECT_EQ(line.find_first_not_of(' '), line.find(first)) << line;
    EXPECT_GT(line.size(), line.find(option) + std::string(option).size() + 8) << line;
  }
}

}  // namespace
}  // namespace hj::test
