#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace hj {

// 16-bit sound from one rate and channel count to another, by a band-limited
// polyphase filter: a Kaiser-windowed sinc, one row of whole-number taps for
// each of the output's positions between two input frames, so an output
// frame costs one short dot product (a few vector instructions) instead of
// SDL's general resampler working in floats. The output does not depend on
// how the input arrives or how the output is asked for: a clip converted
// whole and the same clip converted as it plays give the same samples.
//
// It takes the rates whose ratio reduces to at most kMaxSteps output frames
// a cycle (22050 Hz to 44100 is 2 for 1, to 48000 is 320 for 147) and one or
// two channels each side; Handles says which. The filter's table is a few
// tens of kilobytes.
class SoundResampler {
 public:
  // Up to `frames` input frames into out (frames × input channels samples);
  // 0 once there is no more, after which the input is silence.
  using Pull = std::function<std::size_t(std::int16_t* out, std::size_t frames)>;

  static constexpr int kMaxSteps = 1024;
  // Input frames on each side of an output frame, when the rate goes up.
  static constexpr int kHalfTaps = 24;

  static bool Handles(int fromRate, int fromChannels, int toRate, int toChannels);

  SoundResampler(int fromRate, int fromChannels, int toRate, int toChannels);
  bool ok() const { return !table_.empty(); }

  // The next `frames` output frames (frames × output channels samples).
  void Produce(std::int16_t* out, std::size_t frames, const Pull& pull);

  // Taps an output frame weighs (a multiple of 8).
  int taps() const { return taps_; }

 private:
  // Keeps at least one filter's span of input frames from the window's start.
  void Fill(const Pull& pull);

  int fromChannels_ = 1, toChannels_ = 1;
  int channels_ = 1;  // filtered: 2 only for stereo to stereo
  int up_ = 1, down_ = 1;  // output frames per cycle, input frames per cycle
  int taps_ = 0, shift_ = 14;
  std::vector<std::int16_t> table_;  // up_ rows of taps_
  std::vector<std::int16_t> window_;  // input frames, filtered channels
  std::vector<std::int16_t> pulled_;  // input frames as they come, when mixed down
  std::size_t start_ = 0, end_ = 0;  // frames of window_ in use: start_ is the first tap's
  int step_ = 0;  // the output frame's position between input frames, in 1/up_
  bool ended_ = false;
};

}  // namespace hj
