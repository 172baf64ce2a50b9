// Any window shape, through the binary: in every scene of the build list at
// the smallest landscape window, a portrait one and a very wide one, every
// control a child can touch lies wholly on the scene's screen (in a portrait
// window, the letterboxed band) and no two of them overlap; and a desktop
// window is never smaller than the smallest size laid out for.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/layout.h"
#include "support/png_file.h"
#include "support/dump_reading.h"
#include "support/run_binary.h"

namespace hj::test {
namespace {
using nlohmann::json;

struct Size {
  int w, h;
};

struct Control {
  std::string name;
  Rect rect;
};

Rect RectOf(const json& r) {
  return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

// The buttons that take a touch now, and the picture buttons of the last GUI
// pass; a backdrop covering the whole screen (it only stops presses) is not a
// control of its own.
std::vector<Control> Controls(const json& dump, const Rect& area) {
  std::vector<Control> out;
  for (const auto& o : dump["objects"]) {
    if (!o.value("active", false) || !o.contains("button") || !o.contains("rect")) continue;
    if (!o["button"].value("touchable", false)) continue;
    const Rect r = RectOf(o["rect"]);
    if (r.x <= area.x && r.y <= area.y && r.x + r.width >= area.x + area.width &&
        r.y + r.height >= area.y + area.height)
      continue;
    out.push_back({o["name"].get<std::string>(), r});
  }
  int i = 0;
  for (const auto& g : dump["guiButtons"]) out.push_back({"gui button " + std::to_string(i++), RectOf(g["rect"])});
  return out;
}

std::string Show(const Rect& r) {
  return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
         std::to_string(r.height) + "]";
}

class WindowShapes : public ::testing::TestWithParam<Size> {};

TEST_P(WindowShapes, EveryControlIsOnTheScreenAndClearOfTheOthers) {
  const Size s = GetParam();
  const Rect area = SceneArea(s.w, s.h);
  // Half a pixel for the rounding of scaled positions.
  constexpr float kSlack = 0.5f;
  for (const std::string& scene : BundledScenes()) {
    SCOPED_TRACE(scene);
    const std::string dump = TempPath(".json");
    RunResult r = RunHijaiyah({"--headless", "--scene", scene, "--frames", "30", "--size",
                               std::to_string(s.w) + "x" + std::to_string(s.h), "--dump", dump});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<Control> controls = Controls(json::parse(ReadText(dump)), area);
    EXPECT_FALSE(controls.empty());
    for (const auto& c : controls) {
      EXPECT_TRUE(c.rect.x >= area.x - kSlack && c.rect.y >= area.y - kSlack &&
                  c.rect.x + c.rect.width <= area.x + area.width + kSlack &&
                  c.rect.y + c.rect.height <= area.y + area.height + kSlack)
          << c.name << " " << Show(c.rect) << " is not wholly on the screen " << Show(area);
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const Rect& a = controls[i].rect;
        const Rect& b = controls[j].rect;
        const float across = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
        const float down = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
        EXPECT_FALSE(across > kSlack && down > kSlack)
            << controls[i].name << " " << Show(a) << " overlaps " << controls[j].name << " " << Show(b);
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowShapes,
                         ::testing::Values(Size{640, 400}, Size{600, 900}, Size{2340, 1080}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST(DesktopWindow, OpensNoSmallerThanTheMinimum) {
  struct Case {
    Size asked, got;
  } cases[] = {{{320, 200}, {640, 400}}, {{500, 900}, {640, 900}}, {{1000, 300}, {1000, 400}}, {{800, 480}, {800, 480}}};
  for (const auto& c : cases) {
    const std::string at = std::to_string(c.asked.w) + "x" + std::to_string(c.asked.h);
    const std::string shot = TempPath(".png");
    RunResult r = RunHijaiyahInXvfb({"--size", at, "--frames", "10", "--screenshot", shot});
    if (r.exitCode == kNoXServer) GTEST_SKIP() << "no X server: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << at << ": " << r.err;
    SurfacePtr png = ReadPng(shot);
    ASSERT_TRUE(png) << at;
    EXPECT_EQ(png->w, c.got.w) << at;
    EXPECT_EQ(png->h, c.got.h) << at;
  }
}

}  // namespace
}  // namespace hj::test
