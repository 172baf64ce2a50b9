#include <gtest/gtest.h>

#include <functional>

#include "platform/audio_source.h"
#include "platform/game_time.h"
#include "platform/main_thread.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "probe.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

Routine Sleeper(float seconds) {
  for (;;) co_await WaitSeconds{seconds};
}

Routine EveryFrame() {
  for (;;) co_await NextFrame{};
}

// A camera, a still picture and a probe; each case adds what it tests.
constexpr const char* kScene = R"({"objects": [
  {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "isMain": true, "halfHeight": 5}]},
  {"name": "Cloud", "components": [{"type": "WorldPicture", "sprite": "Props/cloud", "size": [2, 1]}]},
  {"name": "Sound", "components": [{"type": "AudioSource", "clip": "Audio/SoundWin"}]},
  {"name": "o", "components": [{"type": "Probe"}]}
]})";

struct RestCase {
  const char* what;
  std::function<void(TestWorld&, Probe&)> set;
  double least, most;  // restSeconds() after the next frame
};

TEST(FrameRestTest, RestsOnlyWhenNothingNeedsTheNextFrame) {
  RegisterProbe(Registry());
  const RestCase cases[] = {
      {"a still screen rests up to the heartbeat", [](TestWorld&, Probe&) {}, World::kMaxRest, World::kMaxRest},
      {"a routine's wait ends the rest", [](TestWorld&, Probe& p) { p.StartRoutine(Sleeper(0.5f)); }, 0.3, 0.5},
      {"game time at half speed doubles it",
       [](TestWorld&, Probe& p) {
         Time::SetScale(0.5f);
         p.StartRoutine(Sleeper(0.25f));
       },
       0.3, 0.5},
      {"with time stopped a wait asks for nothing",
       [](TestWorld&, Probe& p) {
         Time::SetScale(0);
         p.StartRoutine(Sleeper(0.1f));
       },
       World::kMaxRest, World::kMaxRest},
      {"a routine waiting a frame", [](TestWorld&, Probe& p) { p.StartRoutine(EveryFrame()); }, 0, 0},
      {"a text hidden before its first frame waits for what shows it",
       [](TestWorld&, Probe& p) { p.owner()->Add(std::make_shared<Text>())->SetVisible(false); }, World::kMaxRest,
       World::kMaxRest},
      // Each posted by a callback, which runs in the frame.
      {"a callback posted for the next frame",
       [](TestWorld&, Probe&) {
         MainThread::Post(CallbackOwner::RunLong(), [] { MainThread::Post(CallbackOwner::RunLong(), [] {}); });
       },
       0, 0},
      {"a callback waiting for a time of the wall clock",
       [](TestWorld& tw, Probe&) {
         MainThread::Post(CallbackOwner::RunLong(), [&tw] {
           MainThread::PostAt(CallbackOwner::RunLong(), tw.device().WallSeconds() + 0.4, [] {});
         });
       },
       0.2, 0.4},
      {"a delayed destroy", [](TestWorld&, Probe&) { SceneObject::Destroy(SceneObject::Find("Cloud"), 0.4f); }, 0.2,
       0.4},
      {"something moves",
       [](TestWorld&, Probe&) {
         SceneObject* c = SceneObject::Find("Cloud");
         c->SetPosition(c->position() + Vector3{0.5f, 0, 0});
       },
       0, 0},
      {"a body with a velocity (fixed steps move it, not every frame)",
       [](TestWorld&, Probe&) { SceneObject::Find("Cloud")->Add(std::make_shared<Body2D>())->velocity = {0.01f, 0}; },
       0, 0},
      {"a clip that will end plays, on a device that cannot tell when",
       [](TestWorld& tw, Probe&) {
         tw.device().tellsSoundEnds = false;
         SceneObject::Find("Sound")->Get<AudioSource>()->Play();
       },
       0, 0},
      {"a looping clip plays",
       [](TestWorld&, Probe&) {
         auto* a = SceneObject::Find("Sound")->Get<AudioSource>();
         a->loop = true;
         a->Play();
       },
       World::kMaxRest, World::kMaxRest},
      {"input came", [](TestWorld& tw, Probe&) { tw.world().QueueInput({InputEvent::Kind::PointerMove, 5, 5}); }, 0,
       0},
      {"rests are off", [](TestWorld& tw, Probe&) { tw.world().SetRestAllowed(false); }, 0, 0},
  };
  for (const RestCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld tw;
    tw.LoadScenes({{"A", kScene}});
    tw.Frames(5);
    ASSERT_DOUBLE_EQ(tw.world().restSeconds(), World::kMaxRest);
    c.set(tw, *SceneObject::Find("o")->Get<Probe>());
    tw.Frames(1);
    EXPECT_GE(tw.world().restSeconds(), c.least);
    EXPECT_LE(tw.world().restSeconds(), c.most);
    Time::SetScale(1);
  }
}

TEST(FrameRestTest, TheFrameAfterMovementStopsRests) {
  RegisterProbe(Registry());
  TestWorld tw;
  tw.LoadScenes({{"A", kScene}});
  tw.Frames(5);
  SceneObject* cloud = SceneObject::Find("Cloud");
  cloud->SetPosition({1, 0, 0});
  tw.Frames(1);
  EXPECT_EQ(tw.world().restSeconds(), 0);
  tw.Frames(2);  // drawn where it stopped, but a slow motion may not show in every frame
  EXPECT_EQ(tw.world().restSeconds(), 0);
  tw.Frames(1);
  EXPECT_DOUBLE_EQ(tw.world().restSeconds(), World::kMaxRest);
}

// Notes the first frame that sees the clip over, as a read-out waiting for
// its end does.
class EndWatch : public Component {
 public:
  const AudioSource* source = nullptr;
  double endSeenAt = -1;
  void EachFrame() override {
    if (source && endSeenAt < 0 && !source->isPlaying()) endSeenAt = Time::RealSeconds();
  }
};

TEST(FrameRestTest, AClipThatWillEndIsWaitedForNotLookedForEveryFrame) {
  RegisterProbe(Registry());
  for (const bool tells : {true, false}) {
    SCOPED_TRACE(tells ? "the device tells what is left" : "it cannot");
    TestWorld tw;
    tw.LoadScenes({{"A", kScene}});
    tw.Frames(5);
    tw.device().tellsSoundEnds = tells;
    auto* sound = SceneObject::Find("Sound")->Get<AudioSource>();
    auto* watch = sound->owner()->Add(std::make_shared<EndWatch>());
    tw.Frames(1);
    const double startedAt = Time::RealSeconds();
    sound->Play();
    watch->source = sound;
    const double length = sound->clip->length();
    ASSERT_GT(length, 0.1);
    tw.Frames(1);  // the frame that started it, as a touch's would
    const int frames = 1 + tw.RunResting(length + 1.0);
    if (tells) {
      // A frame at its end and the heartbeat's, not 60 a second.
      EXPECT_LE(frames, static_cast<int>(length + 1.0) + 3);
      EXPECT_NEAR(watch->endSeenAt, startedAt + length, 1e-3);
    } else {
      EXPECT_GE(frames, static_cast<int>(length * 60));
      EXPECT_GE(watch->endSeenAt, startedAt + length - 1e-3);
      EXPECT_LE(watch->endSeenAt, startedAt + length + HeadlessDevice::kFrame + 1e-3);
    }
  }
}

// A hidden caption, shown by a routine when its time comes, as a reading
// turn's texts are shown by a touch.
Routine ShowAfter(float seconds, Text* text, double* shownAt) {
  co_await WaitSeconds{seconds};
  text->SetVisible(true);
  *shownAt = Time::RealSeconds();
}

constexpr const char* kCaptionScene = R"({"objects": [
  {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "isMain": true, "halfHeight": 5}]},
  {"name": "Caption", "components": [{"type": "InterfaceRect", "size": [200, 40]}]},
  {"name": "o", "components": [{"type": "Probe"}]}
]})";

TEST(FrameRestTest, AHiddenTextCostsNoFramesAndIsDrawnOnceShown) {
  RegisterProbe(Registry());
  TestWorld tw;
  tw.LoadScenes({{"A", kCaptionScene}});
  tw.Frames(5);
  Probe& p = *SceneObject::Find("o")->Get<Probe>();
  Text* caption = SceneObject::Find("Caption")->Add(std::make_shared<Text>());
  caption->SetText("ba");
  caption->SetVisible(false);
  double shownAt = -1;
  p.StartRoutine(ShowAfter(4.5f, caption, &shownAt));
  auto drawsCaption = [&] {
    for (const DrawCommand& c : tw.world().lastDrawList().commands)
      if (c.kind == DrawCommand::Kind::Text && c.text == "ba") return true;
    return false;
  };
  // Four seconds left alone: the heartbeat's frame a second, not 60.
  const int still = tw.RunResting(4.0);
  EXPECT_GE(still, 3);
  EXPECT_LE(still, 6);
  EXPECT_FALSE(drawsCaption());
  EXPECT_EQ(p.counter, 5 + still);
  // The routine's wait ends the rest on time; the caption starts and is drawn.
  tw.RunResting(1.0);
  EXPECT_NEAR(shownAt, 5 * HeadlessDevice::kFrame + 4.5, HeadlessDevice::kFrame + 1e-6);
  EXPECT_TRUE(drawsCaption());
}

}  // namespace
}  // namespace hj::test
