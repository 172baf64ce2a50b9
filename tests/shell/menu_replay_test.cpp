// The home scene and its menus, driven through the binary by replayed taps
// and the Back key and read back from the state dump: every menu opens from
// home and leads home again, every category button selects its category and
// item and remembers its menu, the link buttons open their pages, and every
// button is large and on screen from 4:3 to 19.5:9.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <tuple>
#include <string>
#include <vector>

#include "settings.h"
#include "support/gate_dump.h"
#include "support/run_binary.h"

namespace hj::test {
namespace {

using nlohmann::json;

json RunApp(const std::string& replay, int frames, const std::vector<std::string>& extra = {}) {
  std::string script = TempPath(".replay"), dump = TempPath(".json");
  WriteText(script, replay);
  std::vector<std::string> args = {"--headless", "--frames", std::to_string(frames), "--replay", script,
                                   "--dump", dump, "--debug"};
  args.insert(args.end(), extra.begin(), extra.end());
  RunResult r = RunHijaiyah(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  if (r.exitCode != 0) return json::object();
  return json::parse(ReadText(dump));
}

struct Expect {
  std::string scene;
  int category = 0, index = 0;  // index -1: any (the quiz and training draw their own)
  std::string parent;
};

void Check(const json& d, const Expect& e) {
  ASSERT_TRUE(d.contains("scene")) << "no dump";
  EXPECT_EQ(d["scene"]["name"], e.scene);
  EXPECT_EQ(d["shared"]["Category"], e.category);
  if (e.index >= 0) {
    EXPECT_EQ(d["shared"]["Index"], e.index);
  }
  EXPECT_EQ(d["shared"]["ParentScene"], e.parent);
  for (const auto& l : d["log"]) EXPECT_FALSE(l["error"].get<bool>()) << l["text"];
}

struct Menu {
  const char* tile;
  const char* scene;
};
const Menu kMenus[] = {{"LearnTile", "LearnMenuScene"},       {"PracticeTile", "PracticeMenuScene"},
                       {"QuizTile", "QuizMenuScene"},         {"TrainingTile", "TrainingMenuScene"},
                       {"ConnectTile", "ConnectMenuScene"},   {"TajwidTile", "TajwidMenuScene"}};

class MenuRoundTrip : public ::testing::TestWithParam<Menu> {};

TEST_P(MenuRoundTrip, OpensFromHomeAndGoesHomeByKeyAndButton) {
  const Menu& m = GetParam();
  const std::string open = "2 click " + std::string(m.tile) + "\n";
  SCOPED_TRACE(m.scene);
  Check(RunApp(open, 8), {m.scene, 0, 0, ""});
  Check(RunApp(open + "8 key Escape\n", 12), {"HomeScene", 0, 0, ""});
  Check(RunApp(open + "8 click HomeButton\n", 14), {"HomeScene", 0, 0, ""});
  // Home again, the menu opens a second time.
  Check(RunApp(open + "8 key Escape\n12 click " + m.tile + "\n", 18), {m.scene, 0, 0, ""});
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuRoundTrip, ::testing::ValuesIn(kMenus),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST(MenuTaps, ByWindowPixelsAtTheReferenceSize) {
  // At 800 x 480: the first home tile is centred at (115, 172), the home
  // button of a menu at (50, 48).
  Check(RunApp("2 tap 115 172\n", 8), {"LearnMenuScene", 0, 0, ""});
  Check(RunApp("2 tap 115 172\n8 tap 50 48\n", 14), {"HomeScene", 0, 0, ""});
  Check(RunApp("2 tap 20 240\n", 8), {"HomeScene", 0, 0, ""});  // beside every tile
}

struct Launch {
  const char* tile;
  const char* button;
  const char* menu;
  const char* target;
  int category, index;
};

class CategoryLaunch : public ::testing::TestWithParam<Launch> {};

// The launcher opens its activity with the selection set and its menu
// remembered as the scene to go back to.
TEST_P(CategoryLaunch, SelectsAndRemembersTheMenu) {
  const Launch& l = GetParam();
  const std::string replay = "2 click " + std::string(l.tile) + "\n8 click " + l.button + "\n";
  json d = RunApp(replay, 14);
  Check(d, {l.target, l.category, l.index, l.menu});
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, CategoryLaunch,
    ::testing::Values(Launch{"LearnTile", "Category0", "LearnMenuScene", "MainScene", 0, 0},
                      Launch{"LearnTile", "Category11", "LearnMenuScene", "MainScene", 11, 0},
                      Launch{"PracticeTile", "Category3", "PracticeMenuScene", "PracticeScene", 3, 0},
                      Launch{"QuizTile", "Category7", "QuizMenuScene", "QuizScene", 7, -1},
                      Launch{"TrainingTile", "Category10", "TrainingMenuScene", "TrainingScene", 10, -1},
                      Launch{"ConnectTile", "Letter27", "ConnectMenuScene", "ConnectScene", 0, 27},
                      Launch{"ConnectTile", "Letter29", "ConnectMenuScene", "ConnectScene", 0, 29},
                      Launch{"TajwidTile", "Idghom2", "TajwidMenuScene", "IdghomScene", 2, 0},
                      Launch{"TajwidTile", "GhunnahNun", "TajwidMenuScene", "GhunnahScene", 1, 0},
                      Launch{"TajwidTile", "GhunnahMim", "TajwidMenuScene", "GhunnahScene", 0, 0}),
    [](const auto& info) { return std::string(info.param.menu) + "_" + info.param.button; });

TEST(HomeLinks, OpenTheFourPagesOnceTheGateIsPassed) {
  // Each link asks the grown-ups' gate first; its right answer opens the page.
  std::string replay;
  int frame = 2;
  for (const char* link : {"StoreLink", "SocialLink", "PrivacyLink", "WebsiteLink"}) {
    replay += std::to_string(frame) + " click " + link + "\n";
    json asked = RunApp(replay, frame + 4);
    const std::string answer = GateAnswerLine(asked, frame + 4);
    ASSERT_FALSE(answer.empty()) << link << ": no gate open";
    replay += answer;
    frame += 8;
  }
  json d = RunApp(replay, frame + 4);
  Check(d, {"HomeScene", 0, 0, ""});
  EXPECT_EQ(d["openedAddresses"], json::array({settings::kUrlStore, settings::kUrlSocial, settings::kUrlPrivacy,
                                               settings::kUrlWebsite}));
}

// What each menu's category buttons hold, read from the dump of the menu.
struct LauncherFields {
  std::string object, scene;
  int category, index;
};

std::vector<LauncherFields> Launchers(const json& dump) {
  std::vector<LauncherFields> out;
  for (const auto& o : dump["objects"])
    for (const auto& c : o["components"])
      if (c["type"] == "LauncherCategory")
        out.push_back({o["name"], c["fields"]["sceneName"], c["fields"]["category"], c["fields"]["index"]});
  return out;
}

TEST(MenuContents, EveryCategoryButtonOpensItsActivity) {
  for (const char* menu : {"LearnMenuScene", "PracticeMenuScene", "QuizMenuScene", "TrainingMenuScene"}) {
    SCOPED_TRACE(menu);
    auto ls = Launchers(RunApp("", 2, {"--scene", menu}));
    ASSERT_EQ(ls.size(), 12u);
    const std::string target = std::string(menu) == "LearnMenuScene" ? "MainScene"
                               : std::string(menu) == "PracticeMenuScene" ? "PracticeScene"
                               : std::string(menu) == "QuizMenuScene"     ? "QuizScene"
                                                                          : "TrainingScene";
    for (int c = 0; c < 12; ++c) {
      EXPECT_EQ(ls[static_cast<std::size_t>(c)].scene, target);
      EXPECT_EQ(ls[static_cast<std::size_t>(c)].category, c);
      EXPECT_EQ(ls[static_cast<std::size_t>(c)].index, 0);
    }
  }
  auto letters = Launchers(RunApp("", 2, {"--scene", "ConnectMenuScene"}));
  ASSERT_EQ(letters.size(), 30u);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(letters[static_cast<std::size_t>(i)].scene, "ConnectScene");
    EXPECT_EQ(letters[static_cast<std::size_t>(i)].category, 0);
    EXPECT_EQ(letters[static_cast<std::size_t>(i)].index, i);
  }
  auto tajwid = Launchers(RunApp("", 2, {"--scene", "TajwidMenuScene"}));
  std::vector<std::tuple<std::string, int, int>> got, want = {
      {"IdghomScene", 0, 0}, {"IdghomScene", 1, 0}, {"IdghomScene", 2, 0}, {"GhunnahScene", 1, 0},
      {"GhunnahScene", 0, 0}};
  for (const auto& l : tajwid) got.emplace_back(l.scene, l.category, l.index);
  EXPECT_EQ(got, want);
}

// Every button of the home scene and the menus lies wholly on screen, is at
// least 44 reference pixels on its short side and overlaps no other button,
// at every shape of screen the app supports.
class MenuLayout : public ::testing::TestWithParam<const char*> {};

TEST_P(MenuLayout, ButtonsAreLargeOnScreenAndApart) {
  const std::pair<int, int> sizes[] = {{1024, 768}, {800, 480}, {1280, 720}, {2340, 1080}};
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    json d = RunApp("", 2, {"--scene", GetParam(), "--size", std::to_string(w) + "x" + std::to_string(h)});
    const float scale = std::min(w / 800.0f, h / 480.0f), minSide = 44 * scale;
    std::vector<std::array<float, 4>> rects;
    std::vector<std::string> names;
    for (const auto& o : d["objects"]) {
      if (!o.contains("button") || !o["button"]["touchable"].get<bool>()) continue;
      std::array<float, 4> r = {o["rect"][0], o["rect"][1], o["rect"][2], o["rect"][3]};
      const std::string name = o["name"];
      EXPECT_GE(r[0], -0.5f) << name;
      EXPECT_GE(r[1], -0.5f) << name;
      EXPECT_LE(r[0] + r[2], w + 0.5f) << name;
      EXPECT_LE(r[1] + r[3], h + 0.5f) << name;
      EXPECT_GE(std::min(r[2], r[3]), minSide) << name;
      for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto& q = rects[i];
        const bool apart = r[0] + r[2] <= q[0] + 0.5f || q[0] + q[2] <= r[0] + 0.5f ||
                           r[1] + r[3] <= q[1] + 0.5f || q[1] + q[3] <= r[1] + 0.5f;
        EXPECT_TRUE(apart) << name << " overlaps " << names[i];
      }
      rects.push_back(r);
      names.push_back(name);
    }
    EXPECT_GE(rects.size(), 5u);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, MenuLayout,
                         ::testing::Values("HomeScene", "LearnMenuScene", "PracticeMenuScene", "QuizMenuScene",
                                           "TrainingMenuScene", "ConnectMenuScene", "TajwidMenuScene"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace hj::test
