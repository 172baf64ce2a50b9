#include <gtest/gtest.h>

#include <set>

#include "platform/game_time.h"
#include "platform/random.h"
#include "probe.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

std::vector<std::string> gSteps;

Routine Waiter(float seconds) {
  gSteps.push_back("begin");
  co_await WaitSeconds{seconds};
  gSteps.push_back("after:" + std::to_string(Time::FrameNumber()));
}

Routine Ticker(int n) {
  for (int i = 0; i < n; ++i) {
    gSteps.push_back("tick");
    co_await NextFrame{};
  }
}

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbe(Registry());
    gSteps.clear();
    tw.LoadScenes({{"A", R"({"objects": [{"name": "o", "components": [{"type": "Probe"}]}]})"}});
    probe = SceneObject::Find("o")->Get<Probe>();
  }
  TestWorld tw;
  Probe* probe = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsAtOnceAndWaitsCountGameTime) {
  probe->StartRoutine(Waiter(1.0f));
  EXPECT_EQ(gSteps, (std::vector<std::string>{"begin"}));
  tw.Frames(59);
  EXPECT_EQ(gSteps.size(), 1u);
  tw.Frames(1);  // 60 frames of 1/60 s make one second
  ASSERT_EQ(gSteps.size(), 2u);
  EXPECT_EQ(gSteps[1], "after:59");
}

TEST_F(RoutineTest, ZeroTimeScaleHoldsSecondsButNotFrames) {
  Time::SetScale(0);
  probe->StartRoutine(Waiter(0.1f));
  probe->StartRoutine(Ticker(3));
  tw.Frames(30);
  EXPECT_EQ(std::count(gSteps.begin(), gSteps.end(), "tick"), 3);
  EXPECT_EQ(std::count_if(gSteps.begin(), gSteps.end(), [](auto& s) { return s.starts_with("after"); }), 0);
  Time::SetScale(1);
  tw.Frames(7);
  EXPECT_EQ(std::count_if(gSteps.begin(), gSteps.end(), [](auto& s) { return s.starts_with("after"); }), 1);
}

TEST_F(RoutineTest, AZeroWaitResumesInTheNextFrame) {
  probe->StartRoutine(Waiter(0));
  EXPECT_EQ(gSteps.size(), 1u);
  tw.Frames(1);
  EXPECT_EQ(gSteps.size(), 2u);
}

TEST_F(RoutineTest, StoppedRoutinesAndRoutinesOfDestroyedOwnersEnd) {
  RoutineId id = probe->StartRoutine(Ticker(100));
  tw.Frames(2);
  probe->StopRoutine(id);
  tw.Frames(5);
  EXPECT_EQ(std::count(gSteps.begin(), gSteps.end(), "tick"), 3);
  gSteps.clear();
  probe->StartRoutine(Ticker(100));
  SceneObject::Destroy(probe->owner());
  tw.Frames(5);
  EXPECT_EQ(gSteps.size(), 2u);  // the first step and the resume in the frame of the destroy
}

TEST(RandomTest, SeededSequencesRepeatAndStayInRange) {
  Random::Seed(42);
  std::vector<int> a;
  for (int i = 0; i < 50; ++i) a.push_back(Random::Range(5));
  Random::Seed(42);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(5), a[i]);
  for (int v : a) EXPECT_TRUE(v >= 0 && v < 5);
  EXPECT_EQ(std::set<int>(a.begin(), a.end()).size(), 5u);
  for (int i = 0; i < 200; ++i) {
    float f = Random::Range(1.5f, 2.5f);
    EXPECT_TRUE(f >= 1.5f && f <= 2.5f);
  }
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
  EXPECT_EQ(Random::Range(0), 0);
}

}  // namespace
}  // namespace hj::test
