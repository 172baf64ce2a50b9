#pragma once
// The last step of the pipeline: how a finished picture or clip is written into the store.
// Every recipe draws or speaks at full quality; only here are the bytes made small.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// What a clip held before it was compressed: a later check compares the decoded file with
// it (length in samples, RMS and peak of the 16-bit samples, as fractions of full scale).
struct ClipMeasure {
  long frames = 0;
  double rms = 0, peak = 0;
  std::string Text() const;                      // "frames rms peak"
  static ClipMeasure Parse(const std::string&);  // frames 0 when unreadable
};

// The samples as the 16-bit PCM every clip was made of: rounded, never full scale.
std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples);
ClipMeasure Measure(const std::vector<std::int16_t>& pcm);

// Mono Ogg Vorbis of the 16-bit samples through a temporary file; the same bytes every
// run (the stream's serial number is `serial`). Throws on failure.
inline constexpr float kVorbisQuality = 0.2f;
void WriteOgg(const std::string& file, const std::vector<std::int16_t>& pcm, int sampleRate, std::uint32_t serial);

// How far an encoded picture may stray from what was drawn, in 8-bit steps of colour
// weighted by coverage (premultiplied, so a transparent pixel's colour does not count):
// no channel of any pixel by more than kMaxPixelDelta, and kMaxMeanDelta on average.
inline constexpr int kMaxPixelDelta = 24;
inline constexpr double kMaxMeanDelta = 1.0;

struct PictureDifference {
  int worst = 0;       // the largest premultiplied channel difference
  double mean = 0;     // the mean over every channel of every pixel
};
PictureDifference Compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);

// Writes straight RGBA as a PNG through a temporary file: with a palette of at most 256
// colours when the picture has no more (exactly), or when a quantised palette stays within
// the bounds above; otherwise as full RGBA. Throws on failure.
enum class PngForm { ExactPalette, QuantisedPalette, Rgba };
PngForm WritePicture(const std::string& file, int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace assetgen
