// The demo scene drawn headless and in a window (under Xvfb) must give the
// same picture; each picture must also show what the scene holds. Through
// the window's surface the window shows the canvas's own bytes; through the
// GPU renderer the canvas's frame is a texture shown 1:1, read back from
// the renderer, and may differ by a rounding step per channel.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/png_file.h"
#include "support/demo_art.h"
#include "support/run_binary.h"

namespace hj::test {
namespace {
namespace fs = std::filesystem;

struct Size {
  int w, h;
};

struct Way {
  const char* presenter;  // HIJAIYAH_PRESENT
  int tolerance;          // allowed difference per channel of every pixel
};
constexpr Way kSurface{"surface", 0}, kGpu{"gpu", 2};

class DemoScreenshot : public ::testing::TestWithParam<std::tuple<Size, Way>> {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("hj_shots_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    art_ = WriteDemoArt(dir_ / "store");
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  static fs::path dir_, art_;
};
fs::path DemoScreenshot::dir_, DemoScreenshot::art_;

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

SurfacePtr Load(const fs::path& file) {
  return test::ReadPng(file.string());
}

const std::uint8_t* Px(const SDL_Surface* s, int x, int y) {
  return static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

// Pixels in a rectangle darker than a threshold (text, outlines).
int DarkPixels(const SDL_Surface* s, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(s->h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(s->w, x1); ++x) {
      const auto* p = Px(s, x, y);
      if (p[0] + p[1] + p[2] < 240) ++n;
    }
  return n;
}

// What any correct drawing of the demo scene shows, whatever the size.
void ExpectDemoContent(const SDL_Surface* s, Size size) {
  const float ui = std::min(size.w / 800.0f, size.h / 480.0f);
  const float ppu = size.h / 10.0f;  // camera: 10 world units tall
  // Sky colour away from everything (left middle, between the cloud and the note).
  const auto* sky = Px(s, static_cast<int>(size.w / 2 - 6.5f * ppu), static_cast<int>(size.h / 2 - 1.5f * ppu));
  EXPECT_NEAR(sky[0], 204, 1);
  EXPECT_NEAR(sky[1], 232, 1);
  EXPECT_NEAR(sky[2], 255, 1);
  // The title text is drawn in its band at the top centre.
  int titleDark = DarkPixels(s, static_cast<int>(size.w / 2 - 200 * ui), static_cast<int>(12 * ui),
                             static_cast<int>(size.w / 2 + 200 * ui), static_cast<int>(56 * ui));
  EXPECT_GT(titleDark, static_cast<int>(300 * ui * ui));
  // The colouring picture: white inside, its dark ring on the horizontal
  // line through its centre.
  int cx = size.w / 2, cy = static_cast<int>(size.h / 2 + 0.6f * ppu);
  const auto* centre = Px(s, cx, cy);
  EXPECT_GT(centre[0] + centre[1] + centre[2], 700);
  EXPECT_GT(DarkPixels(s, cx - static_cast<int>(1.6f * ppu), cy - 1, cx - static_cast<int>(0.9f * ppu), cy + 1), 0);
  // The home button's blue disc in the top-left corner.
  const auto* home = Px(s, static_cast<int>(30 * ui), static_cast<int>(46 * ui));
  EXPECT_GT(home[2], home[0] + 80);
}

// The largest difference of a channel, and how many pixels differ at all.
std::pair<int, long> Difference(const SDL_Surface* a, const SDL_Surface* b) {
  int worst = 0;
  long differing = 0;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      const auto* p = Px(a, x, y);
      const auto* q = Px(b, x, y);
      int d = std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
      worst = std::max(worst, d);
      if (d > 0) ++differing;
    }
  return {worst, differing};
}

TEST_P(DemoScreenshot, HeadlessAndWindowAgree) {
  const auto [size, way] = GetParam();
  const std::string tag = std::to_string(size.w) + "x" + std::to_string(size.h);
  const fs::path headless = dir_ / ("headless_" + tag + ".png"), window = dir_ / ("window_" + tag + ".png");
  // One frame: a window's frames last real time, so later frames would move
  // the bodies differently in the two modes.
  const std::vector<std::string> common = {"--scene", "DemoScene", "--size", tag, "--frames", "1",
                                           "--resources", art_.string()};
  std::vector<std::string> h = {"--headless", "--screenshot", headless.string()};
  h.insert(h.end(), common.begin(), common.end());
  RunResult hr = RunHijaiyah(h);
  ASSERT_EQ(hr.exitCode, 0) << hr.err;
  auto hs = Load(headless);
  ASSERT_TRUE(hs);
  ASSERT_EQ(hs->w, size.w);
  ASSERT_EQ(hs->h, size.h);
  ExpectDemoContent(hs.get(), size);

  std::vector<std::string> w = {"--screenshot", window.string()};
  w.insert(w.end(), common.begin(), common.end());
  RunResult wr = RunHijaiyahInXvfb(w, std::string("HIJAIYAH_PRESENT=") + way.presenter);
  if (wr.exitCode == kNoXServer) GTEST_SKIP() << "no X server for the window half: " << wr.err;
  ASSERT_EQ(wr.exitCode, 0) << wr.err;
  EXPECT_EQ(wr.err.find("cannot present"), std::string::npos) << wr.err;  // the way asked for was taken
  auto ws = Load(window);
  ASSERT_TRUE(ws);
  ASSERT_EQ(ws->w, size.w);
  ASSERT_EQ(ws->h, size.h);
  ExpectDemoContent(ws.get(), size);

  auto [worst, differing] = Difference(hs.get(), ws.get());
  EXPECT_LE(worst, way.tolerance) << differing << " pixels differ";
  RecordProperty("worst_channel_difference", worst);
  RecordProperty("differing_pixels", static_cast<int>(differing));
}

// Many frames in which the panel slides in and stops: the window shows its
// frames in changed rectangles only, and still ends with the headless
// picture. (Nothing in this scene moves by the clock once the slide ends.)
class PartsScreenshot : public ::testing::TestWithParam<Way> {};

TEST_P(PartsScreenshot, AWindowUpdatedInPartsEndsWithTheHeadlessPicture) {
  const Way way = GetParam();
  const std::string replay = TempPath(".txt");
  WriteText(replay, "# the panel slides in over 0.3 s\n2 click HomeButton\n");
  const std::string headless = TempPath(".png"), window = TempPath(".png");
  const std::vector<std::string> common = {"--scene", std::string(HJ_TEST_FIXTURES) + "/backends/StillDemoScene.json",
                                           "--size", "800x480", "--frames", "45", "--replay", replay};
  std::vector<std::string> h = {"--headless", "--screenshot", headless};
  h.insert(h.end(), common.begin(), common.end());
  RunResult hr = RunHijaiyah(h);
  ASSERT_EQ(hr.exitCode, 0) << hr.err;
  std::vector<std::string> w = {"--screenshot", window};
  w.insert(w.end(), common.begin(), common.end());
  RunResult wr = RunHijaiyahInXvfb(w, std::string("HIJAIYAH_PRESENT=") + way.presenter);
  if (wr.exitCode == kNoXServer) GTEST_SKIP() << "no X server: " << wr.err;
  ASSERT_EQ(wr.exitCode, 0) << wr.err;
  EXPECT_EQ(wr.err.find("cannot present"), std::string::npos) << wr.err;
  auto hs = Load(headless), ws = Load(window);
  ASSERT_TRUE(hs && ws);
  ASSERT_EQ(ws->w, hs->w);
  ASSERT_EQ(ws->h, hs->h);
  // The panel is in: its white face covers the middle of the screen.
  const auto* middle = Px(hs.get(), 400, 250);
  EXPECT_GT(middle[0] + middle[1] + middle[2], 720);
  auto [worst, differing] = Difference(hs.get(), ws.get());
  EXPECT_LE(worst, way.tolerance) << differing << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Ways, PartsScreenshot, ::testing::Values(kSurface, kGpu),
                         [](const auto& info) { return std::string(info.param.presenter); });

INSTANTIATE_TEST_SUITE_P(Sizes, DemoScreenshot,
                         ::testing::Combine(::testing::Values(Size{800, 480}, Size{1280, 720}, Size{1024, 768},
                                                              Size{2340, 1080}),
                                            ::testing::Values(kSurface, kGpu)),
                         [](const auto& info) {
                           const Size size = std::get<0>(info.param);
                           return std::to_string(size.w) + "x" + std::to_string(size.h) + "_" +
                                  std::get<1>(info.param).presenter;
                         });

}  // namespace
}  // namespace hj::test
