// The general button handlers: scene loads by index and name that leave the
// remembered parent scene alone, web addresses, quitting.
#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <string_view>

#include "settings.h"
#include "shell/launcher_script.h"
#include "nav_fixture.h"
#include "support/gate.h"

namespace hj::test::nav {
namespace {

class LauncherScriptTest : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    StartInMenu(R"({"name": "Launcher", "components": [{"type": "LauncherScript"}]})");
    GameController::SetParentScene("KeptScene");
  }
  LauncherScript& launcher() { return tw.Component<LauncherScript>("Launcher"); }
  // What each control opens once the grown-ups' gate is passed; the gate
  // itself is tested with its component.
  PassConfirmations gatePassed;
};

struct LoadCase {
  const char* what;
  std::function<void(LauncherScript&)> act;
  const char* sceneAfter;
  bool reloaded;  // a new controller came with a load
};

TEST_F(LauncherScriptTest, LoadsScenesAndLeavesTheParentSceneAlone) {
  const LoadCase cases[] = {
      {"GoHome", [](LauncherScript& l) { l.GoHome(); }, "HomeScene", true},
      {"ReloadScene", [](LauncherScript& l) { l.ReloadScene(); }, "MenuScene", true},
      {"LoadScene by name", [](LauncherScript& l) { l.LoadScene("MainScene"); }, "MainScene", true},
      {"LoadScene empty", [](LauncherScript& l) { l.LoadScene(""); }, "MenuScene", false},
      {"LoadScene unknown", [](LauncherScript& l) { l.LoadScene("NoSuchScene"); }, "MenuScene", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameController::ResetSharedState();
    StartInMenu(R"({"name": "Launcher", "components": [{"type": "LauncherScript"}]})");
    GameController::SetParentScene("KeptScene");
    const int creations = GameController::ReloadTime();
    c.act(launcher());
    tw.Frames(1);
    EXPECT_EQ(tw.SceneName(), c.sceneAfter);
    EXPECT_EQ(GameController::ReloadTime(), creations + (c.reloaded ? 1 : 0));
    EXPECT_EQ(GameController::ParentScene(), "KeptScene");
  }
}

TEST_F(LauncherScriptTest, TheFourPagesOpenTheirSettings) {
  const std::pair<void (LauncherScript::*)(), const char*> pages[] = {
      {&LauncherScript::Button_Store_Click, settings::kUrlStore},
      {&LauncherScript::Button_Social_Click, settings::kUrlSocial},
      {&LauncherScript::Button_Privacy_Click, settings::kUrlPrivacy},
      {&LauncherScript::Button_Website_Click, settings::kUrlWebsite},
  };
  std::vector<std::string> expected;
  for (const auto& [click, url] : pages) {
    EXPECT_TRUE(std::string_view(url).starts_with("https://")) << url;
    (launcher().*click)();
    expected.push_back(url);
    EXPECT_EQ(tw.world().openedAddresses(), expected);
  }
  // Four distinct pages, not one address four times.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(std::unique(expected.begin(), expected.end()), expected.end());
}

// An unconfigured build leads nowhere real: every default address of the
// build settings is in the reserved .example domain.
TEST(BuildSettings, DefaultAddressesAreInTheExampleDomain) {
  std::ifstream in(std::string(HJ_SOURCE_DIR) + "/cmake/Settings.cmake");
  ASSERT_TRUE(in);
  const std::regex line(R"re(set\((HJ_URL_\w+) "https://([^/"]+)[^"]*" CACHE)re");
  int seen = 0;
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (!std::regex_search(text, m, line)) continue;
    ++seen;
    EXPECT_TRUE(m[2].str().ends_with(".example")) << m[1] << ": " << m[2];
  }
  EXPECT_EQ(seen, 8) << "the maker's four pages and the four promoted apps";
}

TEST_F(LauncherScriptTest, OpenURLHandsOnWebAddressesOnly) {
  launcher().OpenURL("");
  EXPECT_TRUE(tw.world().openedAddresses().empty());
  EXPECT_TRUE(tw.world().log().empty());  // an empty address is not even asked for
  launcher().OpenURL("javascript:alert(1)");
  EXPECT_TRUE(tw.world().openedAddresses().empty());
  launcher().OpenURL("https://example.org/page");
  EXPECT_EQ(tw.world().openedAddresses(), std::vector<std::string>{"https://example.org/page"});
}

TEST_F(LauncherScriptTest, QuitApplicationAsksTheAppToEnd) {
  EXPECT_FALSE(tw.world().quitRequested());
  launcher().QuitApplication();
  EXPECT_TRUE(tw.world().quitRequested());
}

}  // namespace
}  // namespace hj::test::nav
