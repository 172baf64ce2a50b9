// The sound resampler: a tone comes out at its own pitch and level, alone
// (nothing mirrored, nothing folded down), at every rate it takes, and the
// same samples whatever pieces the input and output go in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "backends/sdl/sound_resampler.h"

namespace hj {
namespace {

constexpr double kAmplitude = 16000.0;

// A tone on each input channel, as long as it is asked for.
struct Tone {
  int rate = 22050, channels = 1;
  double hz[2] = {1000.0, 1000.0};
  std::size_t at = 0;
  std::size_t maxPiece = 1u << 30;  // frames given at most per pull
  std::size_t Pull(std::int16_t* out, std::size_t frames) {
    frames = std::min(frames, maxPiece);
    for (std::size_t f = 0; f < frames; ++f, ++at)
      for (int c = 0; c < channels; ++c)
        *out++ = static_cast<std::int16_t>(std::lround(kAmplitude * std::sin(2.0 * M_PI * hz[c] * static_cast<double>(at) / rate)));
    return frames;
  }
};

// One channel's best fit by a sinusoid of `hz` over [from, to) frames: its
// amplitude, and what the fit leaves, in RMS.
struct Fit {
  double amplitude = 0, residual = 0;
};
Fit FitTone(const std::vector<std::int16_t>& s, int channels, int channel, int rate, double hz, std::size_t from, std::size_t to) {
  double a = 0, b = 0;
  const double n = static_cast<double>(to - from);
  auto at = [&](std::size_t f) { return static_cast<double>(s[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)]); };
  for (std::size_t f = from; f < to; ++f) {
    const double w = 2.0 * M_PI * hz * static_cast<double>(f) / rate;
    a += at(f) * std::sin(w);
    b += at(f) * std::cos(w);
  }
  a *= 2.0 / n;
  b *= 2.0 / n;
  double rest = 0;
  for (std::size_t f = from; f < to; ++f) {
    const double w = 2.0 * M_PI * hz * static_cast<double>(f) / rate;
    const double e = at(f) - a * std::sin(w) - b * std::cos(w);
    rest += e * e;
  }
  return {std::hypot(a, b), std::sqrt(rest / n)};
}

double Db(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-12)); }

TEST(SoundResampler, ATonesPitchAndLevelAtEveryRate) {
  struct Case {
    int fromRate, fromChannels, toRate, toChannels;
    double hz[2];
    bool kept;  // false: above what the output rate can carry, so stopped
  };
  const Case cases[] = {
      {22050, 1, 44100, 2, {1000, 1000}, true},  // the store's clips on a usual device
      {22050, 1, 44100, 2, {8000, 8000}, true},  // the top of speech
      {22050, 1, 48000, 2, {1000, 1000}, true},
      {22050, 1, 48000, 2, {9000, 9000}, true},
      {22050, 1, 96000, 1, {3000, 3000}, true},
      {11025, 1, 44100, 1, {1000, 1000}, true},
      {22050, 1, 22050, 2, {1000, 1000}, true},  // channels only
      {44100, 2, 48000, 2, {1000, 1500}, true},  // each channel its own
      {44100, 2, 22050, 1, {1000, 1000}, true},  // both channels into one
      {48000, 1, 16000, 1, {1000, 1000}, true},
      {48000, 1, 16000, 1, {10000, 10000}, false},  // would fold down to 6 kHz
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.fromRate) + "x" + std::to_string(c.fromChannels) + " to " +
                             std::to_string(c.toRate) + "x" + std::to_string(c.toChannels) + " at " +
                             std::to_string(static_cast<int>(c.hz[0])) + " Hz";
    SCOPED_TRACE(name);
    ASSERT_TRUE(SoundResampler::Handles(c.fromRate, c.fromChannels, c.toRate, c.toChannels));
    const std::size_t frames = static_cast<std::size_t>(c.toRate) / 2;  // half a second
    std::vector<std::int16_t> whole(frames * static_cast<std::size_t>(c.toChannels));
    SoundResampler one(c.fromRate, c.fromChannels, c.toRate, c.toChannels);
    ASSERT_TRUE(one.ok());
    Tone tone{c.fromRate, c.fromChannels, {c.hz[0], c.hz[1]}};
    one.Produce(whole.data(), frames, [&](std::int16_t* out, std::size_t n) { return tone.Pull(out, n); });

    // Past the filter's first frames, each channel is its tone alone.
    const std::size_t from = frames / 5, to = frames - 1;
    for (int ch = 0; ch < c.toChannels; ++ch) {
      SCOPED_TRACE(ch);
      const double hz = c.fromChannels == 2 && c.toChannels == 2 ? c.hz[ch] : c.hz[0];
      const Fit fit = FitTone(whole, c.toChannels, ch, c.toRate, hz, from, to);
      if (c.kept) {
        EXPECT_NEAR(Db(fit.amplitude / kAmplitude), 0.0, 0.1) << "at its level";
        EXPECT_LT(Db(fit.residual / kAmplitude), -55.0) << "and nothing else";
      } else {
        double most = 0;
        for (std::size_t f = from; f < to; ++f)
          most = std::max(most, std::abs(static_cast<double>(whole[f * static_cast<std::size_t>(c.toChannels) + static_cast<std::size_t>(ch)])));
        EXPECT_LT(Db(most / kAmplitude), -50.0) << "stopped";
      }
    }

    // The same samples when the input comes a few frames at a time and the
    // output is asked for in uneven pieces.
    std::vector<std::int16_t> pieces(whole.size());
    SoundResampler other(c.fromRate, c.fromChannels, c.toRate, c.toChannels);
    Tone slow{c.fromRate, c.fromChannels, {c.hz[0], c.hz[1]}, 0, 5};
    const std::size_t sizes[] = {1, 7, 300, 4099};
    for (std::size_t at = 0, i = 0; at < frames; ++i) {
      const std::size_t n = std::min(sizes[i % 4], frames - at);
      other.Produce(pieces.data() + at * static_cast<std::size_t>(c.toChannels), n,
                    [&](std::int16_t* out, std::size_t want) { return slow.Pull(out, want); });
      at += n;
    }
    EXPECT_EQ(pieces, whole);
  }
}

// After the input's end comes silence, and the input's last frames are
// carried into the output whole, not cut off at the end.
TEST(SoundResampler, TheLastFramesAndThenSilence) {
  for (int toRate : {44100, 48000}) {
    SCOPED_TRACE(toRate);
    SoundResampler r(22050, 1, toRate, 2);
    std::size_t given = 0;
    const std::size_t clip = 2205;  // 0.1 s of a constant level
    std::vector<std::int16_t> out(static_cast<std::size_t>(toRate) / 5 * 2);
    r.Produce(out.data(), out.size() / 2, [&](std::int16_t* to, std::size_t n) {
      n = std::min(n, clip - given);
      std::fill_n(to, n, std::int16_t{10000});
      given += n;
      return n;
    });
    const std::size_t end = clip * static_cast<std::size_t>(toRate) / 22050;  // output frames of the clip
    EXPECT_NEAR(out[(end / 2) * 2], 10000, 2) << "the level kept";
    // The edge, halfway down, lies between the clip's last frame and the
    // frame after it: nothing cut off, nothing moved.
    const std::size_t last = (clip - 1) * static_cast<std::size_t>(toRate) / 22050;
    EXPECT_GT(out[last * 2], 5000) << "the last frame";
    EXPECT_LT(out[end * 2], 5000) << "the frame after it";
    const auto after = out.begin() + static_cast<std::ptrdiff_t>((end + 60) * 2);
    EXPECT_TRUE(std::all_of(after, out.end(), [](std::int16_t v) { return v == 0; })) << "then silence";
  }
}

TEST(SoundResampler, TakesTheRatesItsTableHolds) {
  struct Case {
    int fromRate, fromChannels, toRate, toChannels;
    bool handled;
  };
  for (const Case& c : {Case{22050, 1, 44100, 2, true}, Case{22050, 1, 48000, 2, true}, Case{44100, 2, 48000, 1, true},
                        Case{48000, 2, 8000, 2, false},   // down by six
                        Case{22050, 1, 44056, 2, false},  // 22028 steps a cycle
                        Case{22050, 1, 48000, 6, false}, Case{22050, 3, 48000, 2, false}, Case{0, 1, 48000, 2, false},
                        Case{22050, 1, -1, 2, false}}) {
    SCOPED_TRACE(std::to_string(c.fromRate) + "x" + std::to_string(c.fromChannels) + " to " + std::to_string(c.toRate) +
                 "x" + std::to_string(c.toChannels));
    EXPECT_EQ(SoundResampler::Handles(c.fromRate, c.fromChannels, c.toRate, c.toChannels), c.handled);
    SoundResampler r(c.fromRate, c.fromChannels, c.toRate, c.toChannels);
    EXPECT_EQ(r.ok(), c.handled);
  }
}

}  // namespace
}  // namespace hj
