// The colouring page as a child uses it, through the binary: a fast stroke
// leaves an unbroken line, a tap with the fill tool colours the house's wall
// and nothing else, undo gives back the picture exactly, and a letter page can
// be chosen and coloured.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "support/png_file.h"
#include "support/run_binary.h"

namespace hj::test {
namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
Rgb At(const SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2]};
}

// At 800 x 480 the page is 8 units, 384 pixels, from (140.8, 67.2): a texel
// of its 512 is 0.75 pixels. Page pixels to window pixels:
float WindowX(float px) { return 140.8f + 0.75f * px; }
float WindowY(float py) { return 67.2f + 0.75f * py; }
constexpr int kPageX0 = 141, kPageY0 = 68, kPageX1 = 524, kPageY1 = 451;

const Rgb kRed{230, 41, 41};  // the red swatch, 0.9 0.16 0.16

struct Outcome {
  SurfacePtr shot{nullptr, SDL_FreeSurface};
  nlohmann::json state;
};

Outcome RunReplay(const std::string& replay, int frames) {
  const std::string script = TempPath(".replay"), dump = TempPath(".json"), shot = TempPath(".png");
  WriteText(script, replay);
  RunResult run = RunHijaiyah({"--headless", "--scene", "ColouringScene", "--frames", std::to_string(frames),
                               "--replay", script, "--dump", dump, "--screenshot", shot});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  Outcome r;
  if (run.exitCode != 0) return r;
  r.state = nlohmann::json::parse(ReadText(dump));
  r.shot = ReadPng(shot);
  EXPECT_TRUE(r.shot);
  EXPECT_TRUE(r.state["log"].empty()) << r.state["log"].dump();
  return r;
}

nlohmann::json PainterOf(const nlohmann::json& state) {
  for (const auto& o : state["objects"])
    for (const auto& c : o["components"])
      if (c["type"] == "Painter") return c["fields"];
  return nullptr;
}

constexpr int kFrames = 40;
// A baseline that chose the same swatch and tool and touched nothing else.
std::string Choose(const std::string& swatch, bool fill) {
  return "2 click " + swatch + "\n" + (fill ? "4 click FillButton\n" : "");
}

TEST(ColouringScene, AFastDiagonalSwipeLeavesAnUnbrokenLine) {
  Outcome base = RunReplay(Choose("SwatchRed", false), kFrames);
  // Corner to corner of the page in four frames: about 100 pixels a frame.
  const float x0 = WindowX(40), y0 = WindowY(40), x1 = WindowX(470), y1 = WindowY(470);
  std::string r = Choose("SwatchRed", false) + "10 press " + std::to_string(x0) + " " + std::to_string(y0) + "\n";
  for (int i = 1; i <= 4; ++i)
    r += std::to_string(10 + i) + " move " + std::to_string(x0 + (x1 - x0) * i / 4) + " " +
         std::to_string(y0 + (y1 - y0) * i / 4) + "\n";
  r += "15 release " + std::to_string(x1) + " " + std::to_string(y1) + "\n";
  Outcome swipe = RunReplay(r, kFrames);
  ASSERT_TRUE(base.shot && swipe.shot);
  EXPECT_GT(PainterOf(swipe.state)["texelsPainted"].get<int>(), 10000);
  // Every pixel along the path has changed, but for the solid lines of the outline drawn over the paint.
  int red = 0, lines = 0;
  for (float k = 0; k <= 1; k += 0.002f) {
    const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * k)), y = static_cast<int>(std::lround(y0 + (y1 - y0) * k));
    const Rgb before = At(base.shot.get(), x, y), after = At(swipe.shot.get(), x, y);
    const bool dark = before.r < 90 && before.g < 90 && before.b < 90;
    if (dark) {
      ++lines;
      continue;
    }
    EXPECT_NE(after, before) << "unchanged at " << x << "," << y;
    // Red, or darker where an outline's soft edge multiplies over it.
    if (std::abs(after.r - kRed.r) < 40 && std::abs(after.g - kRed.g) < 40 && std::abs(after.b - kRed.b) < 40) ++red;
  }
  EXPECT_GT(red, 300);
  EXPECT_LT(lines, red / 4);
}

TEST(ColouringScene, AFillColoursTheWallAndUndoGivesThePictureBack) {
  Outcome base = RunReplay(Choose("SwatchGreen", true), kFrames);
  const std::string tap = "10 tap " + std::to_string(WindowX(250)) + " " + std::to_string(WindowY(300)) + "\n";
  Outcome fill = RunReplay(Choose("SwatchGreen", true) + tap, kFrames);
  Outcome undone = RunReplay(Choose("SwatchGreen", true) + tap + "20 click UndoButton\n", kFrames);
  ASSERT_TRUE(base.shot && fill.shot && undone.shot);
  // The wall, in window pixels, between its lines.
  const float wx0 = WindowX(90), wx1 = WindowX(290), wy0 = WindowY(270), wy1 = WindowY(430);
  int inside = 0, outside = 0, differ = 0;
  for (int y = kPageY0; y < kPageY1; ++y)
    for (int x = kPageX0; x < kPageX1; ++x) {
      if (At(undone.shot.get(), x, y) != At(base.shot.get(), x, y)) ++differ;
      if (At(fill.shot.get(), x, y) == At(base.shot.get(), x, y)) continue;
      (x > wx0 && x < wx1 && y > wy0 && y < wy1 ? inside : outside) += 1;
    }
  EXPECT_EQ(outside, 0) << "the fill stays inside the wall";
  EXPECT_GT(inside, 8000) << "and colours most of it";
  EXPECT_EQ(differ, 0) << "undo gives back the picture exactly";
  EXPECT_EQ(PainterOf(fill.state)["canUndo"], true);
  EXPECT_EQ(PainterOf(undone.state)["canUndo"], false);
}

TEST(ColouringScene, ALetterPageCanBeChosenAndColoured) {
  const std::string tap = "12 tap " + std::to_string(WindowX(40)) + " " + std::to_string(WindowY(480)) + "\n";
  Outcome page = RunReplay("2 click NextPage\n" + Choose("SwatchRed", true) + tap, kFrames);
  ASSERT_TRUE(page.shot);
  EXPECT_EQ(PainterOf(page.state)["page"], 1);
  for (const auto& o : page.state["objects"])
    if (o["name"] == "Outline")
      for (const auto& c : o["components"])
        if (c["type"] == "WorldPicture") {
          EXPECT_EQ(c["fields"]["sprite"], "Colouring/page_ta");
        }
  for (const auto& o : page.state["objects"])
    if (o["name"] == "PageNumber") {
      EXPECT_EQ(o["text"]["text"], "2 / 7");
    }
  // The paper around the letter and the word is red now.
  const Rgb corner = At(page.shot.get(), static_cast<int>(WindowX(20)), static_cast<int>(WindowY(500)));
  EXPECT_TRUE(std::abs(corner.r - kRed.r) < 40 && std::abs(corner.g - kRed.g) < 40) << corner.r << " " << corner.g;
}

TEST(ColouringScene, TheHomeButtonLeadsHome) {
  const std::string replay = TempPath(".replay"), dump = TempPath(".json");
  WriteText(replay, "3 click HomeButton\n");
  RunResult run = RunHijaiyah({"--headless", "--scene", "ColouringScene", "--frames", "8", "--replay", replay,
                               "--dump", dump});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(ReadText(dump))["scene"]["buildIndex"], 0);
}

}  // namespace
}  // namespace hj::test
