// The demo scene drawn headless and in a window (under Xvfb) must give the
// same picture; each picture must also show what the scene holds.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backends/demo_art.h"
#include "support/run_binary.h"

namespace hj::test {
namespace {
namespace fs = std::filesystem;

// Allowed difference between the two modes, per channel of every pixel.
constexpr int kTolerance = 2;

struct Size {
  int w, h;
};

class DemoScreenshot : public ::testing::TestWithParam<Size> {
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

extern "C" char** environ;

// Runs the binary in a window on a private X server (xvfb-run, found on
// PATH; no shell). Exit code 127 when xvfb-run cannot be started.
RunResult RunInXvfb(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"xvfb-run", "-a", "-s", "-screen 0 2560x1600x24", HJ_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string errFile = TempPath(".err");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  RunResult r;
  r.exitCode = 127;
  pid_t pid;
  if (posix_spawnp(&pid, "xvfb-run", &fa, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  r.err = ReadText(errFile);
  return r;
}

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

SurfacePtr Load(const fs::path& file) {
  SDL_Surface* raw = IMG_Load(file.string().c_str());
  if (!raw) return {nullptr, SDL_FreeSurface};
  SurfacePtr s(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  SDL_FreeSurface(raw);
  return s;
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

TEST_P(DemoScreenshot, HeadlessAndWindowAgree) {
  const Size size = GetParam();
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
  // Parallel tests may race for a server number: a failed start is retried.
  RunResult wr;
  for (int attempt = 0; attempt < 4; ++attempt) {
    wr = RunInXvfb(w);
    if (wr.exitCode == 0 || wr.err.find("Xvfb failed to start") == std::string::npos) break;
    usleep(200000 * (attempt + 1) + 50000 * (getpid() % 4));
  }
  if (wr.exitCode != 0 && (wr.exitCode == 127 || wr.err.find("no display") != std::string::npos ||
                           wr.err.find("xvfb-run") != std::string::npos))
    GTEST_SKIP() << "no X server for the window half: " << wr.err;
  ASSERT_EQ(wr.exitCode, 0) << wr.err;
  auto ws = Load(window);
  ASSERT_TRUE(ws);
  ASSERT_EQ(ws->w, size.w);
  ASSERT_EQ(ws->h, size.h);
  ExpectDemoContent(ws.get(), size);

  int worst = 0;
  long differing = 0;
  for (int y = 0; y < size.h; ++y)
    for (int x = 0; x < size.w; ++x) {
      const auto* a = Px(hs.get(), x, y);
      const auto* b = Px(ws.get(), x, y);
      int d = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
      worst = std::max(worst, d);
      if (d > 0) ++differing;
    }
  EXPECT_LE(worst, kTolerance) << differing << " pixels differ";
  RecordProperty("worst_channel_difference", worst);
  RecordProperty("differing_pixels", static_cast<int>(differing));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DemoScreenshot,
                         ::testing::Values(Size{800, 480}, Size{1280, 720}, Size{1024, 768}, Size{2340, 1080}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace hj::test
