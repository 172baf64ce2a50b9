// Touched, the object's own sound plays from the start, also when it is
// already playing; without an audio source nothing happens.
#include <gtest/gtest.h>

#include "decor_fixture.h"
#include "platform/audio_source.h"

namespace hj::test::decor {
namespace {

using AudioPlayerTest = DecorTest;

TEST_F(AudioPlayerTest, ATouchPlaysItsSoundFromTheStartAgain) {
  TestWorld tw;
  tw.LoadScenes({{"S", Scene({R"({"name": "Bell", "components": [{"type": "CollisionQuad"},
      {"type": "AudioSource", "clip": "Audio/SoundWin"}, {"type": "AudioPlayer"}]})",
                              R"({"name": "Mute", "position": [3, 0, 0],
      "components": [{"type": "CollisionQuad"}, {"type": "AudioPlayer"}]})"})}});
  tw.Frames(1);
  auto* audio = SceneObject::Find("Bell")->Get<AudioSource>();
  ASSERT_TRUE(audio->clip);
  const int clipFrames = static_cast<int>(audio->clip->length() * 60);
  ASSERT_GT(clipFrames, 8);
  EXPECT_FALSE(audio->isPlaying());
  Vector3 s = ScreenOf({0, 0, 0});
  tw.Tap(s.x, s.y);
  EXPECT_TRUE(audio->isPlaying());
  // Touched again near its end: it starts over and outlasts the first play.
  tw.Frames(clipFrames - 6);
  ASSERT_TRUE(audio->isPlaying());
  tw.Tap(s.x, s.y);
  tw.Frames(8);
  EXPECT_TRUE(audio->isPlaying()) << "restarted from the beginning";

  s = ScreenOf({3, 0, 0});
  tw.Tap(s.x, s.y);  // no audio source: nothing, and no failure
  EXPECT_NE(SceneObject::Find("Mute"), nullptr);
}

}  // namespace
}  // namespace hj::test::decor
