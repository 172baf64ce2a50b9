// Every clip of the built store: format, length, level, trimmed ends; the music loops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "store_files.h"

namespace hj::test::assets {
namespace {

struct Level {
  double peak = 0, rms = 0;
  // Longest run of samples at or next to full scale: a clipped waveform flattens there.
  int flatTop = 0;
};

Level Measure(const std::vector<short>& s) {
  Level l;
  double sum = 0;
  int run = 0;
  for (short v : s) {
    double a = std::abs(double(v)) / 32768.0;
    l.peak = std::max(l.peak, a);
    sum += a * a;
    run = a >= 0.995 ? run + 1 : 0;
    l.flatTop = std::max(l.flatTop, run);
  }
  l.rms = s.empty() ? 0 : std::sqrt(sum / double(s.size()));
  return l;
}

// Seconds of near-silence before the first and after the last audible sample.
std::pair<double, double> QuietEnds(const Clip& c, double peak) {
  const double threshold = 0.02 * peak * 32768.0;
  std::size_t first = 0, last = c.samples.size();
  while (first < c.samples.size() && std::abs(double(c.samples[first])) < threshold) ++first;
  while (last > first && std::abs(double(c.samples[last - 1])) < threshold) --last;
  return {double(first) / c.rate, double(c.samples.size() - last) / c.rate};
}

TEST(StoreClips, EveryClipIsMonoPcmOfTheRightLengthAndLevel) {
  const auto clips = StoreFiles(".wav");
  ASSERT_FALSE(clips.empty()) << "no clips under " << StoreRoot() << "; build the resources target";
  for (const auto& path : clips) {
    SCOPED_TRACE(path);
    Clip c = ReadClip(StoreRoot() / (path + ".wav"));
    ASSERT_TRUE(c.ok) << "unreadable";
    EXPECT_EQ(c.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(c.channels, 1);
    EXPECT_TRUE(c.rate == 22050 || c.rate == 44100) << c.rate;
    if (path == "Audio/Music") {
      EXPECT_GE(c.Seconds(), 20.0);
      EXPECT_LE(c.Seconds(), 40.0);
    } else {
      EXPECT_GE(c.Seconds(), 0.15);
      EXPECT_LE(c.Seconds(), 5.0);
    }
    Level l = Measure(c.samples);
    EXPECT_GT(l.peak, 0.1) << "nearly silent";
    EXPECT_GT(l.rms, 0.02) << "nearly silent";
    EXPECT_LT(l.peak, 0.999) << "reaches full scale";
    EXPECT_LT(l.flatTop, 3) << "clipped";
  }
}

TEST(StoreClips, SpokenClipsAreTrimmedAndEquallyLoud) {
  const auto clips = StoreFiles(".wav");
  double quietest = 1, loudest = 0;
  int spoken = 0;
  for (const auto& path : clips) {
    if (path.rfind("Sounds/", 0) != 0) continue;
    SCOPED_TRACE(path);
    ++spoken;
    Clip c = ReadClip(StoreRoot() / (path + ".wav"));
    ASSERT_TRUE(c.ok);
    Level l = Measure(c.samples);
    auto [lead, tail] = QuietEnds(c, l.peak);
    EXPECT_LT(lead, 0.05) << "silence before the voice";
    EXPECT_LT(tail, 0.1) << "silence after the voice";
    quietest = std::min(quietest, l.rms);
    loudest = std::max(loudest, l.rms);
  }
  ASSERT_GT(spoken, 0);
  // One loudness: within 6 dB of each other.
  EXPECT_LT(20 * std::log10(loudest / quietest), 6.0) << "quietest rms " << quietest << ", loudest " << loudest;
}

TEST(StoreClips, TheWrongAnswerSoundIsNoLouderThanTheSpeech) {
  std::vector<double> speech;
  for (const auto& path : StoreFiles(".wav")) {
    if (path.rfind("Sounds/", 0) != 0) continue;
    Clip c = ReadClip(StoreRoot() / (path + ".wav"));
    ASSERT_TRUE(c.ok) << path;
    speech.push_back(Measure(c.samples).rms);
  }
  ASSERT_FALSE(speech.empty());
  std::nth_element(speech.begin(), speech.begin() + speech.size() / 2, speech.end());
  const double typical = speech[speech.size() / 2];
  Clip error = ReadClip(StoreRoot() / "Audio/SoundError.wav");
  ASSERT_TRUE(error.ok);
  const double over = 20 * std::log10(Measure(error.samples).rms / typical);
  EXPECT_LE(over, 0.0) << "the error sound is " << over << " dB above the speech";
}

TEST(StoreClips, MusicLoopsWithoutAJump) {
  Clip c = ReadClip(StoreRoot() / "Audio/Music.wav");
  ASSERT_TRUE(c.ok);
  ASSERT_GT(c.samples.size(), 2u);
  // The step from the last sample back to the first is no bigger than the steps the
  // tune takes inside itself (all but the rarest thousandth of them).
  std::vector<int> steps;
  for (std::size_t i = 1; i < c.samples.size(); ++i) steps.push_back(std::abs(c.samples[i] - c.samples[i - 1]));
  auto nth = steps.begin() + static_cast<long>(steps.size() * 999 / 1000);
  std::nth_element(steps.begin(), nth, steps.end());
  int seam = std::abs(c.samples.front() - c.samples.back());
  EXPECT_LE(seam, *nth);
  // And the loop does not start or end in silence: it plays on through the seam.
  Level l = Measure(c.samples);
  auto [lead, tail] = QuietEnds(c, l.peak * 0.5);
  EXPECT_LT(lead, 0.05);
  EXPECT_LT(tail, 0.05);
}

}  // namespace
}  // namespace hj::test::assets
