// Creation hooks stop at a component that removes or hides its own object;
// survivors keep their delayed destroys across a load; a fixed step reads
// the step as the frame's duration.
#include <gtest/gtest.h>

#include "platform/audio_source.h"
#include "platform/game_time.h"
#include "probe.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

// On creation: destroys or deactivates its own object.
class Remover : public Component {
 public:
  bool deactivate = false;
  static void Describe(Describer<Remover>& d) { d.Field("deactivate", &Remover::deactivate); }
  void OnCreate() override {
    if (deactivate)
      owner()->SetActive(false);
    else
      SceneObject::Destroy(owner());
  }
};

// Records frame seconds during fixed steps.
class StepReader : public Component {
 public:
  std::vector<float> seen;
  void EachFixedStep() override { seen.push_back(Time::FrameSeconds()); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbe(Registry());
    if (!Registry().Find("Remover")) Registry().Add<Remover>("Remover");
    if (!Registry().Find("StepReader")) Registry().Add<StepReader>("StepReader");
    Events().clear();
  }
};

TEST_F(LifecycleTest, AComponentThatRemovesItsObjectOnCreationEndsTheOthersCreation) {
  struct Case {
    const char* remover;
    std::vector<std::string> events;
  } cases[] = {
      // Already created, the first component hears of the load and goes with
      // its object at the end of the frame, without starting.
      {R"({"type": "Remover"})", {"first.awake", "first.enable", "first.loaded:A", "first.disable", "first.destroy"}},
      {R"({"type": "Remover", "deactivate": true})", {"first.awake", "first.enable", "first.disable"}},
  };
  for (const auto& c : cases) {
    Events().clear();
    TestWorld tw;
    // A looping sound that would play on creation after the remover.
    tw.LoadScenes({{"A", std::string(R"({"objects": [{"name": "Copy", "components": [
        {"type": "Probe", "label": "first"}, )") + c.remover + R"(,
        {"type": "Probe", "label": "after"},
        {"type": "AudioSource", "clip": "Audio/Music", "loop": true, "playOnCreate": true}]}]})"}});
    tw.Frames(1);
    EXPECT_EQ(Events(), c.events) << c.remover;
    for (const auto& o : tw.world().objects())
      if (auto* a = o->Get<AudioSource>()) {
        EXPECT_FALSE(a->isPlaying()) << c.remover;
      }
  }
}

TEST_F(LifecycleTest, ADeactivatedObjectFinishesItsCreationWhenActivatedAgain) {
  TestWorld tw;
  tw.LoadScenes({{"A", R"({"objects": [{"name": "Hider", "components": [
      {"type": "Remover", "deactivate": true}, {"type": "Probe", "label": "later"}]}]})"}});
  EXPECT_TRUE(Events().empty());
  tw.world().objects().front()->SetActive(true);
  tw.Frames(1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"later.awake", "later.enable", "later.start"}));
}

TEST_F(LifecycleTest, ASurvivorKeepsItsDelayedDestroyAcrossALoad) {
  TestWorld tw;
  tw.LoadScenes({{"A", R"({"objects": [{"name": "Keeper"}, {"name": "Plain"}]})"}, {"B", R"({"objects": []})"}});
  auto* keeper = SceneObject::Find("Keeper");
  SceneObject::SurviveSceneLoads(keeper);
  SceneObject::Destroy(keeper, 0.5f);
  Scenes::Load("B");
  tw.Frames(1);
  ASSERT_NE(SceneObject::Find("Keeper"), nullptr);
  tw.Frames(30);
  EXPECT_EQ(SceneObject::Find("Keeper"), nullptr);
}

TEST_F(LifecycleTest, FrameSecondsInsideAFixedStepIsTheStep) {
  TestWorld tw;
  tw.LoadScenes({{"A", R"({"objects": [{"name": "R", "components": [{"type": "StepReader"}]}]})"}});
  tw.Frames(10);
  auto* r = SceneObject::Find("R")->Get<StepReader>();
  ASSERT_FALSE(r->seen.empty());
  for (float s : r->seen) EXPECT_FLOAT_EQ(s, 0.02f);
  EXPECT_NEAR(Time::FrameSeconds(), 1.0 / 60, 1e-6);  // and the frame's own outside it
}

}  // namespace
}  // namespace hj::test
