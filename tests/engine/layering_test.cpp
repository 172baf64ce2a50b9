// The layers keep to their own: app components see the platform interfaces,
// the controller and their own folder; the engine knows neither SDL nor the
// app; the SDK layers see the platform and the engine's overlay seam; the
// platform headers only each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace hj::test {
namespace {
namespace fs = std::filesystem;

struct Include {
  std::string file;
  std::string header;
  bool angled;
};

std::vector<Include> IncludesUnder(const fs::path& dir) {
  static const std::regex kLine(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  std::vector<Include> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    auto ext = e.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(e.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, kLine))
        out.push_back({fs::relative(e.path(), HJ_SOURCE_DIR).string(), m[2], m[1] == "<"});
  }
  return out;
}

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// What an app component file may include in quotes.
bool AllowedForComponent(const std::string& folder, const Include& inc) {
  static const std::set<std::string> kAcross = {
      "core/game_controller.h",
      "core/progress.h",  // the stars the activities earn, for the progress page
      "core/names.h",  // an entry of the catalogue's lists, a picture's name
      "core/text_fields.h",  // the readers of the app's tab-separated records
      "settings.h",
      "shell/device_type_checker.h",  // the ad manager sizes its banner by the device type
  };
  return StartsWith(inc.header, "platform/") || StartsWith(inc.header, folder + "/") || kAcross.count(inc.header);
}

std::vector<std::string> Violations(const fs::path& root) {
  std::vector<std::string> bad;
  auto note = [&](const Include& i, const char* why) { bad.push_back(i.file + ": " + i.header + " (" + why + ")"); };
  for (const char* folder : {"core", "activities", "shell", "decorations", "ads"})
    for (const auto& i : IncludesUnder(root / "src" / folder)) {
      if (i.angled) {
        if (StartsWith(i.header, "SDL")) note(i, "a component never sees SDL");
        // The dump of the controller's state is the one place that writes JSON.
        if (StartsWith(i.header, "nlohmann/") && !StartsWith(i.file, "src/core/shared_state_dump"))
          note(i, "components do not parse JSON");
      } else if (!AllowedForComponent(folder, i)) {
        note(i, "components see platform/, the controller and their own folder");
      }
    }
  for (const auto& i : IncludesUnder(root / "src" / "engine")) {
    if (i.angled && StartsWith(i.header, "SDL")) note(i, "the engine is free of SDL");
    if (!i.angled && !StartsWith(i.header, "engine/") && !StartsWith(i.header, "platform/") && i.header != "settings.h")
      note(i, "the engine knows nothing of the app or the devices");
  }
  // The SDK layers implement the platform's ad and consent interfaces and
  // are drawn over every scene as the engine's overlays: besides platform/
  // and their own folder they see that seam of the engine, and nothing of
  // the world, the app or the devices.
  static const std::set<std::string> kSdkFromEngine = {
      "engine/overlay.h",  // the Overlay each layer is, with its focus stops
      "engine/device.h",   // the draw commands and input events an overlay gives and takes
      "engine/layout.h",   // UiScale: a layer's art sized as the interface is, at any window size
  };
  for (const auto& i : IncludesUnder(root / "src" / "sdk")) {
    if (i.angled && StartsWith(i.header, "SDL")) note(i, "the SDK layers are free of SDL");
    if (!i.angled && !StartsWith(i.header, "platform/") && !StartsWith(i.header, "sdk/") && !kSdkFromEngine.count(i.header))
      note(i, "the SDK layers see platform/, their own folder and the engine's overlay seam");
  }
  for (const auto& i : IncludesUnder(root / "src" / "platform")) {
    if (i.angled && StartsWith(i.header, "SDL")) note(i, "the platform interfaces are free of SDL");
    if (!i.angled && !StartsWith(i.header, "platform/")) note(i, "platform headers include only each other");
  }
  return bad;
}

TEST(LayeringTest, EveryLayerIncludesOnlyWhatItMay) {
  auto bad = Violations(HJ_SOURCE_DIR);
  std::string all;
  for (const auto& b : bad) all += b + "\n";
  EXPECT_TRUE(bad.empty()) << all;
}

TEST(LayeringTest, APlantedIncludeIsFound) {
  fs::path root = fs::temp_directory_path() / ("hj-layers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  fs::create_directories(root / "src/activities");
  fs::create_directories(root / "src/engine");
  std::ofstream(root / "src/activities/ok.cpp") << "#include \"activities/ok.h\"\n#include \"platform/ui.h\"\n#include <vector>\n";
  std::ofstream(root / "src/activities/bad.cpp") << "#include \"engine/world.h\"\n#include <SDL.h>\n";
  std::ofstream(root / "src/engine/bad.cpp") << "#include \"core/game_controller.h\"\n";
  fs::create_directories(root / "src/sdk");
  std::ofstream(root / "src/sdk/ok.cpp") << "#include \"sdk/ok.h\"\n#include \"engine/overlay.h\"\n#include \"platform/ad_network.h\"\n";
  std::ofstream(root / "src/sdk/bad.cpp") << "#include \"engine/world.h\"\n#include \"core/game_controller.h\"\n";
  auto bad = Violations(root);
  fs::remove_all(root);
  EXPECT_EQ(bad.size(), 5u);
}

}  // namespace
}  // namespace hj::test
