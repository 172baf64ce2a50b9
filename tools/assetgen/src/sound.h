#pragma once
#include <string>
#include <vector>

namespace assetgen {

// Spoken and synthesised clips share one rate: the voice's own.
inline constexpr int kSampleRate = 22050;
// Every clip but the music lasts between these, in seconds.
inline constexpr double kMinClipSeconds = 0.15;
inline constexpr double kMaxClipSeconds = 5.0;
// Speech is levelled to this RMS, unless its peak would pass kPeakCeiling.
inline constexpr double kSpeechRms = 0.12;    // about -18 dBFS
inline constexpr double kPeakCeiling = 0.891; // -1 dBFS

struct FixedSound {
  std::string path;
  std::string id;
  std::string description;
};

// The sounds the tool synthesises itself.
const std::vector<FixedSound>& FixedSounds();

// Samples of a fixed sound by its id; throws for an unknown id.
std::vector<float> Synthesize(const std::string& id, int sampleRate);

// Cuts the silence at both ends (keeping a breath of lead-in and tail, with short fades)
// and brings the clip to the common loudness. Throws when the clip is silent.
std::vector<float> TrimAndLevel(const std::vector<float>& samples, int sampleRate);

}  // namespace assetgen
