// The banner never covers a control, through the binary with test ads and
// the network on: in every scene whose advertising manager shows the banner,
// at three window sizes, no live button (nor one of the quit question and
// the grown-ups' gate on home) meets the banner's strip; and a tap just
// inside the top edge of the home, back, quit or speaker button reaches it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "support/dump_reading.h"
#include "support/run_binary.h"

namespace hj::test {
namespace {
using nlohmann::json;

const char* const kSizes[] = {"800x480", "1280x720", "2340x1080"};

json RunWithAds(const std::string& scene, const std::string& size, const std::string& replay, int frames) {
  const std::string script = TempPath(".replay"), dump = TempPath(".json");
  WriteText(script, replay);
  RunResult r = RunHijaiyah({"--headless", "--scene", scene, "--size", size, "--ads", "test", "--network", "on",
                             "--frames", std::to_string(frames), "--replay", script, "--dump", dump});
  EXPECT_EQ(r.exitCode, 0) << scene << " " << size << ": " << r.err;
  return r.exitCode == 0 ? json::parse(ReadText(dump)) : json();
}

bool WantsBanner(const json& d) {
  for (const auto& o : d["objects"])
    for (const auto& c : o["components"])
      if (c["type"] == "AdsManagerScript") return c["fields"]["isBanner"] == true;
  return false;
}

// Buttons a child can press: live, touchable, bound to something, and not a
// backdrop over the whole screen (a tap beside a panel).
std::vector<std::pair<std::string, json>> Controls(const json& d, int w, int h) {
  std::vector<std::pair<std::string, json>> out;
  for (const auto& o : d["objects"]) {
    if (o["active"] != true || !o.contains("button") || !o.contains("rect")) continue;
    if (o["button"]["touchable"] != true || o["button"]["bindings"].empty()) continue;
    const json& r = o["rect"];
    if (r[0] <= 0 && r[1] <= 0 && r[0].get<float>() + r[2].get<float>() >= w &&
        r[1].get<float>() + r[3].get<float>() >= h)
      continue;
    out.emplace_back(o["name"], r);
  }
  for (const auto& g : d["guiButtons"]) out.emplace_back("gui " + g.value("texture", std::string()), g["rect"]);
  return out;
}

std::pair<int, int> Size(const std::string& size) {
  const auto x = size.find('x');
  return {std::stoi(size.substr(0, x)), std::stoi(size.substr(x + 1))};
}

// Taps the centre of home's "Setuju" on the consent form, which the first
// scene of a run shows.
std::string AgreeAt(const json& d, int frame) {
  for (const auto& b : d["consent"]["buttons"])
    if (b["label"] == "Setuju") {
      const json& r = b["rect"];
      return std::to_string(frame) + " tap " + std::to_string(r[0].get<float>() + r[2].get<float>() / 2) + " " +
             std::to_string(r[1].get<float>() + r[3].get<float>() / 2) + "\n";
    }
  return "";
}

TEST(BannerInset, NoButtonMeetsTheBannerInAnySceneThatShowsIt) {
  std::set<std::string> withBanner;
  for (const std::string& scene : BundledScenes())
    for (const char* size : kSizes) {
      const auto [w, h] = Size(size);
      // Home also with its quit question open, and with the grown-ups' gate.
      std::vector<std::string> replays{""};
      if (scene == "HomeScene") {
        const json first = RunWithAds(scene, size, "", 60);
        const std::string agree = AgreeAt(first, 60);
        EXPECT_FALSE(agree.empty()) << size;
        replays = {"", agree + "70 click QuitButton\n", agree + "70 click PrivacyLink\n"};
      }
      for (const std::string& replay : replays) {
        const json d = RunWithAds(scene, size, replay, 100);
        if (d.is_null()) continue;
        const json& banner = d["ads"]["banner"];
        EXPECT_EQ(banner["visible"] == true, WantsBanner(d)) << scene << " " << size;
        if (banner["visible"] != true) continue;
        withBanner.insert(scene);
        const auto controls = Controls(d, w, h);
        EXPECT_FALSE(controls.empty()) << scene;
        for (const auto& [name, rect] : controls)
          EXPECT_FALSE(RectsMeet(rect, banner["rect"]))
              << name << " " << rect.dump() << " meets the banner " << banner["rect"].dump() << " in " << scene
              << " at " << size << (replay.empty() ? "" : " after\n" + replay);
      }
    }
  // Home, the seven menus and the ads' demo.
  EXPECT_GE(withBanner.size(), 9u);
  EXPECT_TRUE(withBanner.count("HomeScene") && withBanner.count("LearnMenuScene") &&
              withBanner.count("TracingMenuScene"));
}

// What a tap on each named button does, seen in the dump.
struct Reached {
  const char* button;
  bool (*done)(const json& before, const json& after);
};
const Reached kReached[] = {
    {"HomeButton", [](const json&, const json& d) { return d["scene"]["name"] == "HomeScene"; }},
    {"BackButton", [](const json& b, const json& d) { return d["scene"]["name"] != b["scene"]["name"]; }},
    {"QuitButton", [](const json&, const json& d) { return DumpObject(d, "QuitPanel")["active"] == true; }},
    {"SpeakerButton",
     [](const json&, const json& d) {
       return DumpObject(d, "SpeakerButton")["image"]["sprite"] == "UI/speaker_off";
     }},
};

TEST(BannerInset, ATapJustInsideTheTopOfHomeBackQuitOrSpeakerReachesIt) {
  int tried = 0;
  for (const std::string& scene : BundledScenes())
    for (const char* size : kSizes) {
      const json before = RunWithAds(scene, size, "", 80);
      if (before.is_null() || before["ads"]["banner"]["visible"] != true) continue;
      const std::string agree = scene == "HomeScene" ? AgreeAt(before, 80) : "";
      for (const Reached& r : kReached) {
        const json& button = DumpObject(before, r.button);
        if (!button.contains("rect")) continue;
        const json& rect = button["rect"];
        const float x = rect[0].get<float>() + rect[2].get<float>() / 2, y = rect[1].get<float>() + 1;
        const json after = RunWithAds(
            scene, size, agree + "90 tap " + std::to_string(x) + " " + std::to_string(y) + "\n", 110);
        if (after.is_null()) continue;
        ++tried;
        EXPECT_TRUE(r.done(before, after)) << r.button << " in " << scene << " at " << size;
        EXPECT_EQ(after["ads"]["banner"]["taps"], 0) << r.button << " in " << scene << " at " << size;
      }
    }
  // Each menu's home button and home's quit and speaker, at each size.
  EXPECT_GE(tried, 3 * (7 + 2));
}

}  // namespace
}  // namespace hj::test
