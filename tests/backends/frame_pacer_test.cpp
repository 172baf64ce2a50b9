#include "backends/sdl/frame_pacer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

#include "backends/sdl/signal_wake.h"

namespace hj {
namespace {

class FramePacerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  static void PushLater(Uint32 type, int ms) {
    std::thread([type, ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      SDL_Event e{};
      e.type = type;
      SDL_PushEvent(&e);
    }).detach();
  }
};

TEST_F(FramePacerTest, ATouchEndsARestAtOnceAndIsKeptForThePoll) {
  FramePacer pacer;
  pacer.Next(false);
  pacer.RestFor(30.0);
  PushLater(SDL_FINGERDOWN, 20);
  const double t0 = FramePacer::Now();
  const double dt = pacer.Next(false);
  const double waited = FramePacer::Now() - t0;
  EXPECT_LT(waited, 10.0);  // far from the 30 s rest, even on a loaded machine
  EXPECT_GE(dt, 0.015);
  auto held = pacer.TakeHeld();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].type, static_cast<Uint32>(SDL_FINGERDOWN));
  EXPECT_TRUE(pacer.TakeHeld().empty());
}

// A signal handler may only post; the wake makes of it a quit event that
// ends a rest at once (a rest may last a second).
TEST_F(FramePacerTest, AQuitSignalEndsARestAtOnce) {
  ASSERT_TRUE(SignalWake::Start());
  struct sigaction action {}, old {};
  action.sa_handler = [](int) { SignalWake::Post(); };
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
  FramePacer pacer;
  pacer.Next(false);
  pacer.RestFor(30.0);
  std::thread later([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(getpid(), SIGUSR1);
  });
  const double t0 = FramePacer::Now();
  pacer.Next(false);
  const double waited = FramePacer::Now() - t0;
  later.join();
  sigaction(SIGUSR1, &old, nullptr);
  EXPECT_LT(waited, 10.0);  // far from the 30 s rest, even on a loaded machine
  auto held = pacer.TakeHeld();
  EXPECT_TRUE(std::any_of(held.begin(), held.end(), [](const SDL_Event& e) { return e.type == SDL_QUIT; }));
}

TEST_F(FramePacerTest, ARestLastsItsTimeAndCountsAsGameTime) {
  FramePacer pacer;
  pacer.Next(false);
  pacer.RestFor(0.25);
  const double dt = pacer.Next(false);
  EXPECT_GE(dt, 0.24);  // not cut to a stall's 0.1 s: routines wake on time
  EXPECT_LT(dt, 0.36);
}

TEST_F(FramePacerTest, WithoutARestFramesKeepToTheGrid) {
  FramePacer pacer;
  pacer.Next(false);
  const double t0 = FramePacer::Now();
  for (int i = 0; i < 6; ++i) EXPECT_LE(pacer.Next(false), 0.1);
  EXPECT_GE(FramePacer::Now() - t0, 5 * FramePacer::kFrame);  // six frames cannot come sooner
}

// After a stall the frames catch up on the grid (they start at once until it
// is met) while it is less than a quarter second behind; further behind, the
// grid starts again from the stall's end. Bounds are wide: a loaded machine
// only starts frames later, never sooner.
TEST_F(FramePacerTest, AfterAStallFramesCatchUpOnTheGridUnlessFarBehind) {
  struct Case {
    double stall;     // seconds the frame after frame 0 took
    int frame;        // the frame looked at
    double earliest;  // its start after frame 0's, at the soonest
    double latest;    // ... and at the latest
  };
  constexpr double f = FramePacer::kFrame;
  const Case cases[] = {
      // Caught up: frame 14 on its grid slot (0.233 s), not 0.15 s + 13 frames (0.367 s).
      {0.15, 14, 14 * f - 0.003, 0.31},
      // Beyond the bound: the grid starts again when the stall ends.
      {0.40, 6, 0.40 + 5 * f - 0.003, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stall) + " s stall");
    FramePacer pacer;
    pacer.Next(false);
    pacer.Next(false);  // frame 0
    const double t0 = FramePacer::Now();
    std::this_thread::sleep_for(std::chrono::duration<double>(c.stall));
    for (int i = 1; i <= c.frame; ++i) pacer.Next(false);
    const double start = FramePacer::Now() - t0;
    EXPECT_GE(start, c.earliest);
    EXPECT_LE(start, c.latest);
  }
}

}  // namespace
}  // namespace hj
