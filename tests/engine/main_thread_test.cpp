// Callbacks posted from outside run at a later frame, in order, and only
// while their owner lives; a run-long owner's survive scene loads.
#include <gtest/gtest.h>

#include <thread>

#include "platform/game_time.h"
#include "platform/main_thread.h"
#include "platform/process_state.h"
#include "platform/wall_clock.h"
#include "probe.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

class MainThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbe(Registry());
    ProcessState::ResetAll();
  }
  void TearDown() override { ProcessState::ResetAll(); }
};

TEST_F(MainThreadTest, RunsAtTheNextFrameInOrderNeverInsidePost) {
  TestWorld tw;
  tw.LoadScenes({{"A", R"({"objects": [{"name": "P", "components": [{"type": "Probe"}]}]})"}});
  std::vector<int> ran;
  MainThread::Post(CallbackOwner::RunLong(), [&] {
    ran.push_back(1);
    // Posted while draining: waits for the next frame.
    MainThread::Post(CallbackOwner::RunLong(), [&] { ran.push_back(3); });
  });
#ifdef __EMSCRIPTEN__
  // The browser build runs on the page's one thread: there is no other.
  MainThread::Post(CallbackOwner::RunLong(), [&] { ran.push_back(2); });
#else
  std::thread other([&] { MainThread::Post(CallbackOwner::RunLong(), [&] { ran.push_back(2); }); });
  other.join();
#endif
  EXPECT_TRUE(ran.empty());
  tw.Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  tw.Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(MainThreadTest, AGoneComponentsCallbackIsDroppedARunLongOneIsDelivered) {
  TestWorld tw;
  tw.LoadScenes({{"A", R"({"objects": [{"name": "P", "components": [{"type": "Probe"}]}]})"},
                 {"B", R"({"objects": []})"}});
  auto probe = SceneObject::Find("P")->GetShared<Probe>();  // kept: its object goes, it stays readable
  int component = 0, runLong = 0;
  MainThread::Post(CallbackOwner::Of(*probe), [&] { ++component; });
  MainThread::Post(CallbackOwner::RunLong(), [&] { ++runLong; });
  Scenes::Load("B");
  tw.Frames(1);  // the load happens at the end of this frame, after the drain
  EXPECT_EQ(component, 1);
  MainThread::Post(CallbackOwner::Of(*probe), [&] { ++component; });
  MainThread::Post(CallbackOwner::RunLong(), [&] { ++runLong; });
  tw.Frames(1);
  EXPECT_EQ(component, 1);  // its scene has gone
  EXPECT_EQ(runLong, 2);
}

TEST_F(MainThreadTest, ResetDropsWhatWaits) {
  int ran = 0;
  MainThread::Post(CallbackOwner::RunLong(), [&] { ++ran; });
  EXPECT_EQ(MainThread::Pending(), 1u);
  ProcessState::ResetAll();
  EXPECT_EQ(MainThread::Pending(), 0u);
}

TEST(WallClockTest, HeadlessAdvancesAFrameAFrameWhateverTheTimeScale) {
  TestWorld tw;
  tw.LoadScenes({{"A", R"({"objects": []})"}});
  double start = WallClock::Seconds();
  Time::SetScale(0);
  tw.Frames(60);
  Time::SetScale(1);
  EXPECT_NEAR(WallClock::Seconds() - start, 1.0, 1e-9);
}

}  // namespace
}  // namespace hj::test
