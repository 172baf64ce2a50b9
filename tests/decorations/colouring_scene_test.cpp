// The colouring page as a child uses it, through the binary: choose red, draw
// two strokes, one across a wall of the house; the dump and the screenshot
// must show red texels under the finger with the outline still drawn over them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "support/png_file.h"
#include "support/run_binary.h"

namespace hj::test {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

SurfacePtr LoadPng(const std::string& file) {
  return test::ReadPng(file);
}

struct Rgb {
  int r, g, b;
};
Rgb At(const SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2]};
}

// The page: 8 units (384 pixels at 800 x 480) from x = 140.8, y = 67.2, as
// 48 x 48 texels of 8 pixels. Texel centres, in window pixels:
int ColumnCentre(int c) { return static_cast<int>(140.8 + 8 * (c + 0.5)); }
int RowCentre(int r) { return static_cast<int>(67.2 + 8 * (r + 0.5)); }

const Rgb kRed{230, 41, 41};  // the red swatch, 0.9 0.16 0.16

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Replay() {
  // Frame 5: the red swatch. Frames 10 to 50: a stroke along texel row 43;
  // frames 60 to 68: one along row 34, across the house's left wall.
  std::string r = "5 click SwatchRed\n10 press 180 415\n";
  for (int i = 1; i <= 40; ++i) r += std::to_string(10 + i) + " move " + std::to_string(180 + 8 * i) + " 415\n";
  r += "51 release 500 415\n60 press 180 343\n";
  for (int i = 1; i <= 8; ++i) r += std::to_string(60 + i) + " move " + std::to_string(180 + 8 * i) + " 343\n";
  return r + "69 release 244 343\n";
}

TEST(ColouringScene, AFingerDrawsAVisibleLineInTheChosenColour) {
  const std::string replay = TempPath(".replay"), dump = TempPath(".json"), shot = TempPath(".png");
  WriteText(replay, Replay());
  RunResult run = RunHijaiyah({"--headless", "--scene", "ColouringScene", "--frames", "75", "--replay", replay,
                               "--dump", dump, "--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  auto state = nlohmann::json::parse(ReadText(dump));
  EXPECT_EQ(state["scene"]["name"], "ColouringScene");
  const auto colour = state["shared"]["GameColor"];
  EXPECT_NEAR(colour[0].get<double>(), 0.9, 1e-6);
  EXPECT_NEAR(colour[1].get<double>(), 0.16, 1e-6);
  EXPECT_NEAR(colour[2].get<double>(), 0.16, 1e-6);
  nlohmann::json painter;
  for (const auto& o : state["objects"])
    for (const auto& c : o["components"])
      if (c["type"] == "Painter") painter = c["fields"];
  ASSERT_FALSE(painter.is_null()) << "the painter sits on the camera";
  EXPECT_EQ(painter["texelsPainted"], 41 + 9) << "one texel each frame the finger was down";
  EXPECT_EQ(painter["lastTexel"], nlohmann::json::parse("[12.0, 34.0]"));
  EXPECT_EQ(painter["lastColor"], colour);
  EXPECT_TRUE(state["log"].empty()) << state["log"].dump();

  SurfacePtr s = LoadPng(shot);
  ASSERT_TRUE(s) << shot << " is not a readable PNG";
  // The long stroke: red all along, from the first texel under the finger to the last.
  for (int c = 5; c <= 43; ++c) {
    Rgb p = At(s.get(), ColumnCentre(c), RowCentre(43));
    EXPECT_TRUE(Near(p, kRed, 16)) << "column " << c << ": " << p.r << "," << p.g << "," << p.b;
  }
  // Two rows below: still white paper.
  EXPECT_TRUE(Near(At(s.get(), ColumnCentre(20), RowCentre(45)), {255, 255, 255}, 4));
  // The short stroke is red on both sides of the wall, and the wall stays black over it.
  EXPECT_TRUE(Near(At(s.get(), ColumnCentre(6), RowCentre(34)), kRed, 16));
  EXPECT_TRUE(Near(At(s.get(), ColumnCentre(10), RowCentre(34)), kRed, 16));
  int darkest = 255 * 3;
  for (int x = ColumnCentre(7); x <= ColumnCentre(9); ++x) {
    Rgb p = At(s.get(), x, RowCentre(34));
    darkest = std::min(darkest, p.r + p.g + p.b);
  }
  EXPECT_LT(darkest, 120) << "the outline is drawn over the paint";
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
