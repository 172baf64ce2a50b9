// SDL_mixer sound: a channel per source, play from the start, stop,
// is-playing until the clip ends, loop. Runs on SDL's dummy driver, which
// consumes sound in real time like a device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "backends/sdl/mixer_audio.h"

namespace hj {
namespace {

std::shared_ptr<AudioClip> Tone(float seconds, int rate = 22050) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>((i / 20) % 2 ? 6000 : -6000);
  return std::make_shared<AudioClip>("Audio/tone", rate, 1, std::move(s));
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    if (!audio_.Open(why)) GTEST_SKIP() << "no audio driver: " << why;
  }
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
  MixerAudio audio_;
};

TEST_F(Mixer, AVolumeChangeKeepsTheClipPlaying) {
  int c = audio_.OpenChannel();
  audio_.Play(c, Tone(2.0f), false, 1.0f);
  ASSERT_EQ(Mix_Volume(c, -1), MIX_MAX_VOLUME);
  for (auto [volume, expected] : {std::pair{0.2f, 26}, {1.0f, MIX_MAX_VOLUME}, {-1.0f, 0}, {3.0f, MIX_MAX_VOLUME}}) {
    audio_.SetVolume(c, volume);
    EXPECT_EQ(Mix_Volume(c, -1), expected) << volume;
    EXPECT_TRUE(audio_.IsPlaying(c)) << "not restarted, not stopped";
  }
  audio_.SetVolume(c + 7, 0.5f);  // a channel never opened: nothing happens
  audio_.Stop(c);
}

TEST_F(Mixer, SmallBuffers) { EXPECT_LE(audio_.bufferSamples(), 512); }

TEST_F(Mixer, PlaysUntilTheClipEndsOrStops) {
  int a = audio_.OpenChannel(), b = audio_.OpenChannel();
  ASSERT_GE(a, 0);
  ASSERT_NE(a, b);
  // Long enough that a loaded machine pausing this thread between the calls
  // does not see the clip end before it is asked about; the waits are generous.
  auto shortClip = Tone(1.5f), longClip = Tone(60.0f);
  EXPECT_FALSE(audio_.IsPlaying(a));
  audio_.Play(a, shortClip, false, 1.0f);
  audio_.Play(b, longClip, false, 1.0f);
  EXPECT_TRUE(audio_.IsPlaying(a)) << "playing from the call on";
  EXPECT_TRUE(audio_.IsPlaying(b)) << "each source has its own channel";
  EXPECT_TRUE(WaitFor([&] { return !audio_.IsPlaying(a); }, 30.0)) << "ends with its clip";
  EXPECT_TRUE(audio_.IsPlaying(b));
  audio_.Stop(b);
  EXPECT_FALSE(audio_.IsPlaying(b));
  EXPECT_GE(audio_.firstSoundCounter(), audio_.lastPlayCounter()) << "the sound reached the mix";
}

TEST_F(Mixer, LoopsAndRestartsFromTheStart) {
  int c = audio_.OpenChannel();
  auto clip = Tone(0.05f);
  audio_.Play(c, clip, true, 0.5f);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(audio_.IsPlaying(c)) << "a loop keeps playing past its length";
  audio_.Play(c, clip, false, 1.0f);  // again, from the start, once
  EXPECT_TRUE(WaitFor([&] { return !audio_.IsPlaying(c); }, 3.0));
  audio_.CloseChannel(c);
  EXPECT_FALSE(audio_.IsPlaying(c));
  int reused = audio_.OpenChannel();
  EXPECT_EQ(reused, c) << "closed channels are reused";
}

TEST_F(Mixer, AClipPlaysOnAfterItsLastHolderLetsGo) {
  int c = audio_.OpenChannel();
  {
    auto clip = Tone(0.05f, 11025);
    audio_.Play(c, clip, false, 1.0f);
  }
  EXPECT_TRUE(WaitFor([&] { return !audio_.IsPlaying(c); }, 3.0)) << "a clip plays on after its last holder lets go";
  audio_.Prune();
  auto next = Tone(0.05f);
  audio_.Play(c, next, false, 1.0f);
  EXPECT_TRUE(audio_.IsPlaying(c));
}

// A clip converted to the device's format takes what the converted samples
// need and no more (converting in place kept room for 16 times the clip), at
// every rate a clip may come in, and the converted sound is the clip's.
TEST_F(Mixer, ConvertedClipsHoldTheirConvertedSizeOnly) {
  const int frame = 2 * 2;  // 16-bit stereo, as the device opens
  int c = audio_.OpenChannel();
  for (int rate : {11025, 22050, 44100, 48000}) {
    SCOPED_TRACE(rate);
    auto clip = Tone(4.0f, rate);
    audio_.Play(c, clip, false, 1.0f);
    const double expected = 4.0 * audio_.rate() * frame;
    EXPECT_GE(static_cast<double>(audio_.convertedBytes()), expected * 0.98);
    EXPECT_LE(static_cast<double>(audio_.convertedBytes()), expected * 1.02);
    EXPECT_TRUE(audio_.IsPlaying(c));
    audio_.Stop(c);
    clip.reset();
    audio_.Prune();
    EXPECT_EQ(audio_.convertedBytes(), 0u) << "let go once nothing holds or plays it";
  }
}

}  // namespace
}  // namespace hj
