// The sound device's mixer: a channel per source, play from the start, stop,
// is-playing until the clip ends, loop. Runs on SDL's dummy driver, which
// consumes sound in real time like a device.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "backends/sdl/clip_stream.h"
#include "backends/sdl/mixer_audio.h"
#include "backends/sdl/sdl_decoder.h"
#include "support/run_binary.h"

namespace hj {
namespace {

std::shared_ptr<AudioClip> Tone(float seconds, int rate = 22050) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>((i / 20) % 2 ? 6000 : -6000);
  return std::make_shared<AudioClip>("Audio/tone", rate, 1, std::move(s));
}

// A cosine of whole periods (50 samples at 22050 Hz): looped, it goes on
// without a seam of its own.
std::shared_ptr<AudioClip> Wave(float seconds, int rate = 22050, int channels = 1) {
  const std::size_t frames = static_cast<std::size_t>(seconds * rate) / 50 * 50;
  std::vector<std::int16_t> s(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<std::int16_t>(std::lround(9000.0 * std::cos(2.0 * M_PI * static_cast<double>(i / channels) / 50.0)));
  return std::make_shared<AudioClip>("Audio/wave", rate, channels, std::move(s));
}

std::vector<std::int16_t> Read(ClipStream& stream, std::size_t frames, SoundFormat to, std::size_t pieceFrames) {
  std::vector<std::int16_t> out(frames * static_cast<std::size_t>(to.channels));
  auto* bytes = reinterpret_cast<Uint8*>(out.data());
  const std::size_t frame = static_cast<std::size_t>(to.frameBytes());
  for (std::size_t at = 0; at < frames; at += pieceFrames)
    stream.Read(bytes + at * frame, std::min(pieceFrames, frames - at) * frame);
  return out;
}

std::vector<std::int16_t> Samples(const std::vector<Uint8>& bytes) {
  std::vector<std::int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

// The largest step between neighbouring samples of one channel in [from, to).
int LargestStep(const std::vector<std::int16_t>& s, int channels, std::size_t from, std::size_t to) {
  int most = 0;
  for (std::size_t i = from + static_cast<std::size_t>(channels); i < std::min(to, s.size()); ++i)
    most = std::max(most, std::abs(s[i] - s[i - static_cast<std::size_t>(channels)]));
  return most;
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
  ASSERT_EQ(audio_.volume(c), MixerAudio::kMaxVolume);
  for (auto [volume, expected] : {std::pair{0.2f, 26}, {1.0f, MixerAudio::kMaxVolume}, {-1.0f, 0}, {3.0f, MixerAudio::kMaxVolume}}) {
    audio_.SetVolume(c, volume);
    EXPECT_EQ(audio_.volume(c), expected) << volume;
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

// What rests until a clip ends is told from the sound thread: once when it
// ends by itself, not when it is stopped, never for a loop.
TEST_F(Mixer, TellsWhenAClipEndsByItself) {
  std::atomic<int> ends{0};
  audio_.SetEndListener([](void* n) { ++*static_cast<std::atomic<int>*>(n); }, &ends);
  const int a = audio_.OpenChannel(), b = audio_.OpenChannel(), c = audio_.OpenChannel();
  audio_.Play(b, Tone(5.0f), false, 1.0f);
  audio_.Play(c, Tone(0.05f), true, 1.0f);
  audio_.Play(a, Tone(0.2f), false, 1.0f);
  ASSERT_TRUE(WaitFor([&] { return ends.load() > 0; }, 30.0));
  EXPECT_FALSE(audio_.IsPlaying(a)) << "told once it is over";
  audio_.Stop(b);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(ends.load(), 1);
  EXPECT_TRUE(audio_.IsPlaying(c));
  audio_.SetEndListener(nullptr, nullptr);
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

// The channels add up in the mix, each at its volume: a loop goes on through
// its start with no gap, and a clip played once is heard whole, once.
TEST_F(Mixer, ChannelsAddUpAndALoopHasNoGap) {
  static std::mutex lock;
  static std::vector<std::int16_t> heard;
  {
    std::lock_guard g(lock);
    heard.clear();
  }
  audio_.SetListener(
      [](void*, const Uint8* mixed, int len) {
        std::lock_guard g(lock);
        const auto* s = reinterpret_cast<const std::int16_t*>(mixed);
        heard.insert(heard.end(), s, s + len / 2);
      },
      nullptr);
  // Both in the device's format, so the mix holds their very samples.
  const SoundFormat to = audio_.format();
  const auto ch = static_cast<std::size_t>(to.channels);
  constexpr std::size_t kPeriod = 333;  // frames: no whole number of buffers
  std::vector<std::int16_t> ramp(kPeriod * ch), level(static_cast<std::size_t>(to.rate / 2) * ch, 50);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(100 + (i / ch) * 10);
  const std::size_t onceFrames = level.size() / ch;
  auto looped = std::make_shared<AudioClip>("Audio/ramp", to.rate, to.channels, std::move(ramp));
  auto once = std::make_shared<AudioClip>("Audio/level", to.rate, to.channels, std::move(level));
  int a = audio_.OpenChannel(), b = audio_.OpenChannel();
  audio_.Play(a, looped, true, 1.0f);
  audio_.Play(b, once, false, 0.5f);
  const std::size_t span = static_cast<std::size_t>(to.rate) * 3 / 2 * ch;
  ASSERT_TRUE(WaitFor(
      [&] {
        std::lock_guard g(lock);
        auto first = std::find_if(heard.begin(), heard.end(), [](auto v) { return v != 0; });
        return static_cast<std::size_t>(heard.end() - first) > span;
      },
      30.0));
  audio_.SetListener(nullptr, nullptr);
  EXPECT_TRUE(audio_.IsPlaying(a));
  EXPECT_FALSE(audio_.IsPlaying(b)) << "ended with its clip";
  audio_.Stop(a);
  std::lock_guard g(lock);
  const std::size_t from = static_cast<std::size_t>(std::find_if(heard.begin(), heard.end(), [](auto v) { return v != 0; }) - heard.begin());
  ASSERT_TRUE(heard[from] == 100 || heard[from] == 125) << "the loop starts at its first sample, alone or with the other";
  std::size_t withOnce = 0, wrong = 0;
  for (std::size_t f = 0; f < span / ch; ++f) {
    const int loop = 100 + static_cast<int>(f % kPeriod) * 10;
    for (std::size_t k = 0; k < ch; ++k) {
      const int v = heard[from + f * ch + k];
      if (v == loop + 25)  // 50 at half volume
        withOnce += k == 0;
      else if (v != loop)
        ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0u) << "the loop, pass after pass, and nothing else";
  EXPECT_EQ(withOnce, onceFrames) << "the other clip, whole and once";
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

// Converting as the clip plays gives the samples of the whole conversion,
// whatever pieces the sound thread asks for, and silence after the end.
TEST(ClipStream, GivesWhatTheWholeConversionGives) {
  struct Case {
    int clipRate, clipChannels;
    SoundFormat to;
  };
  for (const Case& c : {Case{22050, 1, {44100, AUDIO_S16SYS, 2}}, Case{22050, 1, {48000, AUDIO_S16SYS, 2}},
                        Case{44100, 2, {48000, AUDIO_S16SYS, 2}}, Case{22050, 1, {22050, AUDIO_S16SYS, 1}},
                        Case{11025, 1, {44100, AUDIO_S16SYS, 1}},
                        // A rate our own filter does not take: SDL's converter.
                        Case{22050, 1, {44056, AUDIO_S16SYS, 2}}}) {
    SCOPED_TRACE(std::to_string(c.clipRate) + "x" + std::to_string(c.clipChannels) + " to " + std::to_string(c.to.rate) +
                 "x" + std::to_string(c.to.channels));
    auto clip = Wave(1.3f, c.clipRate, c.clipChannels);
    std::vector<Uint8> wholeBytes;
    ASSERT_TRUE(ConvertClip(*clip, c.to, wholeBytes));
    const auto whole = Samples(wholeBytes);
    const std::size_t frames = whole.size() / static_cast<std::size_t>(c.to.channels);
    EXPECT_EQ(wholeBytes.size(), ConvertedSize(*clip, c.to));
    const int end = *std::max_element(whole.end() - 64 * c.to.channels, whole.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); });
    EXPECT_GT(std::abs(end), 4000) << "the clip's last frames are there";
    for (std::size_t piece : {std::size_t{256}, std::size_t{1}, std::size_t{999}}) {
      SCOPED_TRACE(piece);
      ClipStream stream(clip, c.to, false);
      ASSERT_TRUE(stream.ok());
      const auto got = Read(stream, frames + 300, c.to, piece);
      EXPECT_TRUE(std::equal(whole.begin(), whole.end(), got.begin())) << "the same samples";
      EXPECT_TRUE(std::all_of(got.begin() + static_cast<std::ptrdiff_t>(whole.size()), got.end(), [](auto v) { return v == 0; }))
          << "then silence";
      EXPECT_TRUE(stream.ended());
    }
  }
}

// A loop goes on through the clip's start: the samples are the whole
// conversion's again, pass after pass, and the seam is no steeper than
// the wave itself (no click), at the app's rates and at another.
TEST(ClipStream, LoopsWithoutAClick) {
  auto clip = Wave(0.7f);
  const std::size_t clipFrames = clip->samples().size();
  for (SoundFormat to : {SoundFormat{44100, AUDIO_S16SYS, 2}, SoundFormat{48000, AUDIO_S16SYS, 2}}) {
    SCOPED_TRACE(to.rate);
    std::vector<Uint8> wholeBytes;
    ASSERT_TRUE(ConvertClip(*clip, to, wholeBytes));
    const auto whole = Samples(wholeBytes);
    ClipStream stream(clip, to, true);
    const double pass = static_cast<double>(clipFrames) * to.rate / clip->sampleRate();  // frames
    const auto got = Read(stream, static_cast<std::size_t>(pass * 3.5), to, 256);
    EXPECT_FALSE(stream.ended());
    const int wave = LargestStep(whole, 2, 2000, 20000);
    ASSERT_GT(wave, 100);
    // Near a seam the converter sees the clip's start where a whole
    // conversion sees its closing silence: a few frames may differ.
    constexpr std::size_t kSeam = 64;
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(k);
      const auto seam = static_cast<std::size_t>(pass * k) * 2;
      EXPECT_LE(LargestStep(got, 2, seam - 2 * kSeam, seam + 2 * kSeam), wave + wave / 20) << "no click";
      if (to.rate % clip->sampleRate() != 0) continue;  // a pass is not a whole number of frames
      std::size_t differ = 0;
      for (std::size_t i = 2 * kSeam; i + 2 * kSeam < whole.size() && seam + i < got.size(); ++i)
        differ += got[seam + i] != whole[i];
      EXPECT_EQ(differ, 0u) << "pass " << k + 1 << " is the whole conversion again";
    }
    EXPECT_TRUE(std::equal(whole.begin(), whole.end() - 2 * kSeam, got.begin())) << "the first pass";
  }
}

// A long recording (the music) is not decoded when it is loaded but as it
// is read: the same samples as libsndfile gives for the file, converted,
// copied as they are, and looped through a rewind.
TEST(ClipStream, ALongRecordingIsDecodedAsItPlays) {
  const std::string file = test::TempPath("_long.ogg");
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
  std::vector<float> wave(44100 * 7 * 2);
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = 0.3f * std::sin(float(i / 2) * (i % 2 ? 0.05f : 0.031f));
  sf_writef_float(out, wave.data(), static_cast<sf_count_t>(wave.size() / 2));
  sf_close(out);
  SF_INFO readInfo{};
  SNDFILE* in = sf_open(file.c_str(), SFM_READ, &readInfo);
  ASSERT_NE(in, nullptr);
  std::vector<std::int16_t> decoded(static_cast<std::size_t>(readInfo.frames) * 2);
  decoded.resize(static_cast<std::size_t>(sf_readf_short(in, decoded.data(), readInfo.frames)) * 2);
  sf_close(in);
  ASSERT_GT(decoded.size() * 2, std::size_t{1} << 20);

  SdlDecoder decoder;
  auto clip = decoder.DecodeAudio(file, "Audio/long");
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->decodesAsRead());
  EXPECT_EQ(clip->sampleCount(), decoded.size());
  auto held = std::make_shared<AudioClip>("Audio/long", 44100, 2, decoded);

  const SoundFormat mono48{48000, AUDIO_S16SYS, 1};
  std::vector<Uint8> whole;
  ASSERT_TRUE(ConvertClip(*held, mono48, whole));
  ClipStream converted(clip, mono48, false);
  const auto got = Read(converted, whole.size() / 2, mono48, 256);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), Samples(whole).begin())) << "converted as decoded";

  const SoundFormat same{44100, AUDIO_S16SYS, 2};
  ClipStream looped(clip, same, true);
  const auto twice = Read(looped, decoded.size() / 2 * 2 + 1000, same, 300);
  EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), twice.begin())) << "copied as decoded";
  EXPECT_TRUE(std::equal(decoded.begin(), decoded.begin() + 2000, twice.begin() + static_cast<std::ptrdiff_t>(decoded.size())))
      << "and again from the start";
  EXPECT_EQ(clip->samples(), decoded) << "all of it when asked";
  std::remove(file.c_str());
}

// The music is streamed: it plays at once without a converted copy, at its
// channel's volume (which the ducking under a voice turns down), and stops.
TEST_F(Mixer, ALongClipPlaysAsItIsConverted) {
  static std::mutex lock;
  static std::vector<std::int16_t> heard;
  {
    std::lock_guard g(lock);
    heard.clear();
  }
  auto capture = [](void*, const Uint8* stream, int len) {
    std::lock_guard g(lock);
    const auto* s = reinterpret_cast<const std::int16_t*>(stream);
    heard.insert(heard.end(), s, s + len / 2);
  };
  audio_.SetListener(capture, nullptr);
  const SoundFormat to = audio_.format();
  auto music = Wave(12.0f);
  ASSERT_GT(ConvertedSize(*music, to), MixerAudio::kStreamBytes);
  int c = audio_.OpenChannel();
  audio_.Play(c, music, true, 1.0f);
  EXPECT_TRUE(audio_.IsPlaying(c));
  EXPECT_EQ(audio_.streamingChannels(), 1);
  EXPECT_EQ(audio_.convertedBytes(), 0u) << "no converted copy";
  auto heardSize = [] {
    std::lock_guard g(lock);
    return heard.size();
  };
  ClipStream same(music, to, true);
  const auto expected = Read(same, static_cast<std::size_t>(to.rate) / 2, to, 256);
  auto firstSound = [](const std::vector<std::int16_t>& s) {
    return static_cast<std::size_t>(std::find_if(s.begin(), s.end(), [](auto v) { return v != 0; }) - s.begin());
  };
  ASSERT_TRUE(WaitFor([&] { return heardSize() > expected.size() * 2; }, 30.0));
  {
    std::lock_guard g(lock);
    const std::size_t from = firstSound(heard);
    ASSERT_LT(from + expected.size(), heard.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin() + static_cast<std::ptrdiff_t>(from)))
        << "the stream's samples, as they are at full volume";
  }
  auto loudest = [&](std::size_t from) {
    std::lock_guard g(lock);
    int most = 0;
    for (std::size_t i = from; i < heard.size(); ++i) most = std::max(most, std::abs(static_cast<int>(heard[i])));
    return most;
  };
  // The wave's level past the converter's first overshoot.
  const int full = std::abs(*std::max_element(expected.begin() + 2000, expected.end(),
                                              [](auto a, auto b) { return std::abs(a) < std::abs(b); }));
  audio_.SetVolume(c, 0.2f);  // ducked
  const std::size_t after = heardSize() + static_cast<std::size_t>(to.rate / 10 * to.channels);
  ASSERT_TRUE(WaitFor([&] { return heardSize() > after + static_cast<std::size_t>(to.rate / 5 * to.channels); }, 30.0));
  EXPECT_NEAR(loudest(after), full * 26 / 128, full / 50) << "at the channel's volume";
  EXPECT_TRUE(audio_.IsPlaying(c));
  audio_.Stop(c);
  EXPECT_FALSE(audio_.IsPlaying(c));
  EXPECT_EQ(audio_.streamingChannels(), 0);
  audio_.SetListener(nullptr, nullptr);

  // Once through, a streamed clip ends about when it would have (SDL's
  // dummy device takes sound a little faster than real time: it waits
  // whole milliseconds a buffer).
  auto once = Wave(6.2f);
  ASSERT_GT(ConvertedSize(*once, to), MixerAudio::kStreamBytes);
  const auto start = std::chrono::steady_clock::now();
  audio_.Play(c, once, false, 1.0f);
  ASSERT_TRUE(WaitFor([&] { return !audio_.IsPlaying(c); }, 60.0));
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 6.2 * 0.8);
  audio_.Prune();
  EXPECT_EQ(audio_.streamingChannels(), 0) << "let go once it ended";
}

}  // namespace
}  // namespace hj
