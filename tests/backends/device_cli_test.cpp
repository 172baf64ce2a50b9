// Device selection from the command line: screenshots in both modes, a
// clear line when there is no display, bad values refused.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/png_file.h"
#include "support/run_binary.h"

namespace hj::test {
namespace {

TEST(DeviceCli, HeadlessScreenshotHasTheRequestedSize) {
  std::string shot = TempPath(".png");
  RunResult r = RunHijaiyah({"--headless", "--size", "640x360", "--frames", "2", "--screenshot", shot});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  test::SurfacePtr s = test::ReadPng(shot);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 640);
  EXPECT_EQ(s->h, 360);
}

TEST(DeviceCli, ScreenshotThatCannotBeWrittenIsOneLineAndCodeTwo) {
  RunResult r = RunHijaiyah({"--headless", "--screenshot", "/nonexistent-dir/shot.png"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--screenshot"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(DeviceCli, NoDisplayPointsToHeadless) {
  // Only the display is taken away; the run must not hang or crash.
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  RunResult r = RunHijaiyah({"--frames", "1"});
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  if (r.exitCode == 0) GTEST_SKIP() << "this machine has a display without X or Wayland";
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// Without a sound card the window still opens, and stderr has one line of
// ours, none of the sound libraries' own (whichever SDL tries).
TEST(DeviceCli, NoSoundCardIsOneLineOfOurs) {
  for (const char* driver : {"alsa", "pulseaudio", "dsp"}) {
    RunResult r = RunHijaiyahInXvfb({"--frames", "3"}, std::string("SDL_AUDIODRIVER=") + driver);
    if (r.exitCode == kNoXServer) GTEST_SKIP() << "no X server: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << driver << ": " << r.err;
    if (r.err.empty()) continue;  // this driver found a device
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << driver << ": " << r.err;
    EXPECT_EQ(r.err.rfind("hijaiyah: no sound device (", 0), 0u) << driver << ": " << r.err;
  }
}

TEST(DeviceCli, AnUnknownPresenterIsRefused) {
  RunResult r = RunHijaiyahInXvfb({"--frames", "1"}, "HIJAIYAH_PRESENT=fast");
  if (r.exitCode == kNoXServer) GTEST_SKIP() << "no X server: " << r.err;
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("HIJAIYAH_PRESENT: expected auto, surface or gpu"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
}  // namespace hj::test
