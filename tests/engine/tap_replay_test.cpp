// A tiny scene run through the real binary: a replayed tap on an interface
// button runs its bound operation, a tap on a collider runs the touched hook
// of the nearest object only, and GUI buttons click on release over the
// button that was pressed. Seen from the state dump.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "support/demo_art.h"
#include "support/run_binary.h"

namespace hj::test {
namespace {
namespace fs = std::filesystem;

const nlohmann::json* Find(const nlohmann::json& dump, const std::string& name) {
  for (const auto& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

nlohmann::json Fields(const nlohmann::json& obj, const std::string& type) {
  for (const auto& c : obj["components"])
    if (c["type"] == type) return c["fields"];
  return nullptr;
}

struct Case {
  const char* name;
  const char* replay;
  bool playing;       // the button's bound AudioSource.Play ran
  bool targetTouched; // the near collider's hook ran
  int gridPressed;    // GuiButtonGrid.lastPressed
};

class TapReplay : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { store_ = WriteDemoArt(fs::path(TempPath("_store"))); }
  static fs::path store_;
};
fs::path TapReplay::store_;

// At 800 x 480 with an orthographic size of 5 a world unit is 48 pixels:
// the collider at (2, 1) is centred on window pixel (496, 192).
TEST_P(TapReplay, SeenInTheDump) {
  const Case& c = GetParam();
  std::string replay = TempPath(".replay"), dump = TempPath(".json");
  WriteText(replay, c.replay);
  RunResult r = RunHijaiyah({"--headless", "--scene", HJ_TEST_FIXTURES "/engine/TapScene.json", "--frames", "6",
                             "--replay", replay, "--dump", dump, "--resources", store_.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto d = nlohmann::json::parse(ReadText(dump));
  const auto* speaker = Find(d, "Speaker");
  const auto* target = Find(d, "Target");
  const auto* behind = Find(d, "Behind");
  const auto* grid = Find(d, "Grid");
  ASSERT_TRUE(speaker && target && behind && grid);
  EXPECT_EQ((*speaker)["audio"]["clip"], "Audio/SoundWin");
  EXPECT_EQ((*speaker)["audio"]["playing"], c.playing);
  EXPECT_EQ(Fields(*target, "Animator")["value"], c.targetTouched);
  EXPECT_EQ(Fields(*behind, "Animator")["value"], false) << "only the nearest hit is touched";
  EXPECT_EQ(Fields(*grid, "GuiButtonGrid")["lastPressed"], c.gridPressed);
  EXPECT_TRUE(d["log"].empty()) << d["log"].dump();
}

INSTANTIATE_TEST_SUITE_P(
    Taps, TapReplay,
    ::testing::Values(Case{"ClickButton", "1 click PlayButton\n", true, false, -1},
                      Case{"TapButtonByPixel", "1 tap 100 100\n", true, false, -1},
                      Case{"ReleaseOffButton", "1 press 100 100\n2 move 300 300\n2 release 300 300\n", false, false, -1},
                      Case{"TapCollider", "1 tap 496 192\n", false, true, -1},
                      Case{"ClickColliderByName", "1 click Target\n", false, true, -1},
                      Case{"TapNothing", "1 tap 700 60\n", false, false, -1},
                      Case{"GuiClick", "2 guiclick 1\n", false, false, 1},
                      Case{"GuiPressOneReleaseOther", "2 press 60 420\n3 release 140 420\n", false, false, -1},
                      Case{"GuiTapByPixel", "2 tap 220 420\n", false, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hj::test
