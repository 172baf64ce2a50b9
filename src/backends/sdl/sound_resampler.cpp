#include "backends/sdl/sound_resampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hj {

namespace {
// Input frames read at a time: the decoder is asked for sound this many
// frames at once, not once a buffer.
constexpr std::size_t kBlockFrames = 4096;

// The band kept, as a share of the lower rate's half: the filter's slope
// starts below the half and is done a little above it, so what mirrors about
// it is no longer heard and the top of speech is kept.
constexpr double kCutoff = 0.95;
// The window's shape: about 80 dB between what is kept and what is stopped.
constexpr double kKaiserBeta = 8.0;

// 1 / k², so that the series below multiplies only: the table is made as a
// clip starts, before its first sound.
constexpr auto kInverseSquares = [] {
  std::array<double, 40> a{};
  for (std::size_t k = 1; k < a.size(); ++k) a[k] = 1.0 / static_cast<double>(k * k);
  return a;
}();

double BesselI0(double x) {
  const double q = x * x / 4.0;
  double sum = 1.0, term = 1.0;
  for (std::size_t k = 1; k < kInverseSquares.size() && term > sum * 1e-12; ++k) {
    term *= q * kInverseSquares[k];
    sum += term;
  }
  return sum;
}

// The filter's weight of an input frame `x` frames from the output frame;
// `cutoff` in cycles an input frame, `half` the window's half width.
double Weight(double x, double cutoff, double half) {
  if (std::abs(x) >= half) return 0.0;
  const double arg = 2.0 * M_PI * cutoff * x;
  const double sinc = x == 0.0 ? 1.0 : std::sin(arg) / arg;
  const double r = x / half;
  // Each row is scaled to add up to one afterwards: the window's own scale, 1 / I0(beta), is left out.
  return 2.0 * cutoff * sinc * BesselI0(kKaiserBeta * std::sqrt(1.0 - r * r));
}

// Eight taps at a time, whole numbers, summed across only at the end.
#if defined(__SSE2__)
inline std::int32_t Dot(const std::int16_t* a, const std::int16_t* b, int n) {
  __m128i sum = _mm_setzero_si128();
  for (int k = 0; k < n; k += 8)
    sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k))));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4e));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xb1));
  return _mm_cvtsi128_si32(sum);
}
#else
inline std::int32_t Dot(const std::int16_t* a, const std::int16_t* b, int n) {
  std::int32_t sum = 0;
  for (int k = 0; k < n; ++k) sum += static_cast<std::int32_t>(a[k]) * b[k];
  return sum;
}
#endif
}  // namespace

bool SoundResampler::Handles(int fromRate, int fromChannels, int toRate, int toChannels) {
  if (fromRate <= 0 || toRate <= 0 || fromChannels < 1 || fromChannels > 2 || toChannels < 1 || toChannels > 2) return false;
  const int g = std::gcd(fromRate, toRate);
  const int up = toRate / g, down = fromRate / g;
  // Down by more than four would take a longer filter than it is worth here.
  return up <= kMaxSteps && down <= 4 * up;
}

SoundResampler::SoundResampler(int fromRate, int fromChannels, int toRate, int toChannels)
    : fromChannels_(fromChannels), toChannels_(toChannels) {
  if (!Handles(fromRate, fromChannels, toRate, toChannels)) return;
  channels_ = fromChannels == 2 && toChannels == 2 ? 2 : 1;
  const int g = std::gcd(fromRate, toRate);
  up_ = toRate / g;
  down_ = fromRate / g;
  std::vector<double> row;
  if (up_ == down_) {
    // The same rate, other channels: each frame as it is.
    taps_ = 8;
    up_ = down_ = 1;
    table_.assign(static_cast<std::size_t>(taps_), 0);
    table_[static_cast<std::size_t>(taps_ / 2 - 1)] = static_cast<std::int16_t>(1 << shift_);
  } else {
    // Going down, the band kept is the output's: the filter is as much longer.
    const double scale = std::min(1.0, static_cast<double>(up_) / down_);
    const double cutoff = 0.5 * kCutoff * scale;
    const double half = kHalfTaps / scale;
    taps_ = (static_cast<int>(std::ceil(2.0 * half)) + 7) / 8 * 8;
    const double halfSpan = taps_ / 2.0;
    // Each row's weights add up to one (sound keeps its level), in 1 << shift_.
    // The shift leaves room for a full-scale frame under every tap.
    for (shift_ = 14;; --shift_) {
      table_.assign(static_cast<std::size_t>(up_) * static_cast<std::size_t>(taps_), 0);
      std::int64_t most = 0;
      for (int p = 0; p < up_; ++p) {
        row.assign(static_cast<std::size_t>(taps_), 0.0);
        if (p > up_ / 2) {
          // The filter is even: row up - p is row p backwards.
          const std::int16_t* mirror = &table_[static_cast<std::size_t>(up_ - p) * static_cast<std::size_t>(taps_)];
          std::int16_t* to = &table_[static_cast<std::size_t>(p) * static_cast<std::size_t>(taps_)];
          std::reverse_copy(mirror, mirror + taps_, to);
          continue;
        }
        for (int k = 0; k < taps_; ++k)
          row[static_cast<std::size_t>(k)] = Weight(k - taps_ / 2 + 1 - static_cast<double>(p) / up_, cutoff, halfSpan);
        const double sum = std::accumulate(row.begin(), row.end(), 0.0);
        std::int16_t* to = &table_[static_cast<std::size_t>(p) * static_cast<std::size_t>(taps_)];
        std::int32_t total = 0;
        std::int64_t magnitude = 0;
        for (int k = 0; k < taps_; ++k) {
          to[k] = static_cast<std::int16_t>(std::lround(row[static_cast<std::size_t>(k)] / sum * (1 << shift_)));
          total += to[k];
        }
        // What the rounding lost goes to the largest tap.
        *std::max_element(to, to + taps_) += static_cast<std::int16_t>((1 << shift_) - total);
        for (int k = 0; k < taps_; ++k) magnitude += std::abs(to[k]);
        most = std::max(most, magnitude);
      }
      if (most * 32768 < (std::int64_t{1} << 31) || shift_ <= 8) break;
    }
  }
  window_.assign((kBlockFrames + static_cast<std::size_t>(taps_)) * static_cast<std::size_t>(channels_), 0);
  if (fromChannels_ == 2) pulled_.assign(kBlockFrames * static_cast<std::size_t>(fromChannels_), 0);
  // The frames before the first are silence.
  start_ = 0;
  end_ = static_cast<std::size_t>(taps_ / 2 - 1);
}

void SoundResampler::Fill(const Pull& pull) {
  const std::size_t cap = window_.size() / static_cast<std::size_t>(channels_);
  const std::size_t kept = end_ - start_;
  for (int c = 0; c < channels_; ++c) {
    std::int16_t* plane = window_.data() + static_cast<std::size_t>(c) * cap;
    std::memmove(plane, plane + start_, kept * sizeof(std::int16_t));
  }
  start_ = 0;
  end_ = kept;
  while (end_ < cap) {
    const std::size_t want = std::min(cap - end_, kBlockFrames);
    std::size_t n = 0;
    if (!ended_) {
      if (pulled_.empty()) {
        n = pull(window_.data() + end_, want);
      } else {
        n = std::min(pull(pulled_.data(), want), want);
        const std::int16_t* in = pulled_.data();
        if (channels_ == 2) {
          for (std::size_t i = 0; i < n; ++i) {
            window_[end_ + i] = in[2 * i];
            window_[cap + end_ + i] = in[2 * i + 1];
          }
        } else {
          for (std::size_t i = 0; i < n; ++i) window_[end_ + i] = static_cast<std::int16_t>((in[2 * i] + in[2 * i + 1]) / 2);
        }
      }
      n = std::min(n, want);
    }
    if (n == 0) {
      // After the end: silence, for the last frames' share of what follows.
      ended_ = true;
      for (int c = 0; c < channels_; ++c)
        std::fill_n(window_.data() + static_cast<std::size_t>(c) * cap + end_, cap - end_, std::int16_t{0});
      end_ = cap;
      break;
    }
    end_ += n;
  }
}

void SoundResampler::Produce(std::int16_t* out, std::size_t frames, const Pull& pull) {
  if (!ok()) {
    std::fill_n(out, frames * static_cast<std::size_t>(toChannels_), std::int16_t{0});
    return;
  }
  const std::size_t cap = window_.size() / static_cast<std::size_t>(channels_);
  const std::size_t taps = static_cast<std::size_t>(taps_);
  const std::int32_t round = 1 << (shift_ - 1);
  auto sample = [&](std::int32_t acc) {
    return static_cast<std::int16_t>(std::clamp((acc + round) >> shift_, -32768, 32767));
  };
  for (std::size_t f = 0; f < frames; ++f) {
    if (end_ - start_ < taps) Fill(pull);
    const std::int16_t* row = table_.data() + static_cast<std::size_t>(step_) * taps;
    const std::int16_t v = sample(Dot(row, window_.data() + start_, taps_));
    if (channels_ == 2) {
      out[0] = v;
      out[1] = sample(Dot(row, window_.data() + cap + start_, taps_));
    } else {
      for (int c = 0; c < toChannels_; ++c) out[c] = v;
    }
    out += toChannels_;
    step_ += down_;
    while (step_ >= up_) {
      step_ -= up_;
      ++start_;
    }
  }
}

}  // namespace hj
