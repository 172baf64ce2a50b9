// The letter board's title names what the board shows, and the joined-forms
// activity has one name on every screen that names it.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "activity_fixture.h"

#include <nlohmann/json.hpp>

namespace hj::test::activities {
namespace {

TEST_F(ActivityTest, TheBoardTitleSaysLettersOrWordsByCategory) {
  const std::pair<int, const char*> cases[] = {
      {0, "Pilih huruf"}, {1, "Pilih huruf"}, {6, "Pilih huruf"}, {7, "Pilih huruf"}, {8, "Pilih huruf"},
      {9, "Pilih kata"},  {10, "Pilih kata"}, {11, "Pilih kata"}, {12, "Pilih huruf"}, {-1, "Pilih huruf"},
  };
  for (const auto& [category, title] : cases) {
    SCOPED_TRACE(category);
    GameController::SetCategory(category);
    GameController::SetIndex(0);
    TestWorld bw;
    bw.LoadBundled("MainScene");
    bw.Frames(1);
    EXPECT_EQ(bw.Component<Text>("Title").text, title);
  }
}

// Every text of every bundled scene that names the joined forms.
TEST(JoinedFormsName, IsTheSameOnEveryScreen) {
  std::vector<std::pair<std::string, std::string>> named;  // scene file, text
  for (const auto& e : std::filesystem::directory_iterator(HJ_SOURCE_SCENES)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    std::vector<const nlohmann::json*> stack = {&scene};
    while (!stack.empty()) {
      const nlohmann::json* j = stack.back();
      stack.pop_back();
      if (j->is_string()) {
        std::string s = j->get<std::string>(), lower = s;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.find("sambung") != std::string::npos) named.push_back({e.path().filename().string(), s});
      }
      if (j->is_structured())
        for (const auto& child : *j) stack.push_back(&child);
    }
  }
  ASSERT_GE(named.size(), 3u) << "the home tile, the menu and the scene itself";
  for (const auto& [file, text] : named) EXPECT_EQ(text, "Huruf Sambung") << file;
}

}  // namespace
}  // namespace hj::test::activities
