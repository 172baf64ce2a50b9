#include "sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

namespace assetgen {

namespace {

double MidiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// A mixing buffer. The music's wraps around, so a note ringing past the end sounds again
// at the start and the loop has no seam; a one-shot sound drops what falls off its end.
struct Loop {
  std::vector<double> samples;
  bool wrap = false;
  void Add(long i, double v) {
    long n = static_cast<long>(samples.size());
    if (wrap) {
      samples[static_cast<std::size_t>(((i % n) + n) % n)] += v;
    } else if (i >= 0 && i < n) {
      samples[static_cast<std::size_t>(i)] += v;
    }
  }
};

struct Partial {
  double ratio, gain;
};

// A plucked or struck tone: a few partials under a quick attack and an exponential decay.
void Strike(Loop& out, int rate, double start, double freq, double amp, double decay, double ring,
            std::initializer_list<Partial> partials, double attack = 0.006) {
  long first = std::lround(start * rate);
  long count = std::lround(ring * rate);
  double release = std::min(0.08, ring / 4);
  for (long k = 0; k < count; ++k) {
    double t = double(k) / rate;
    double env = std::min(1.0, t / attack) * std::exp(-t / decay);
    if (t > ring - release) env *= (ring - t) / release;
    double v = 0;
    for (const auto& p : partials) v += p.gain * std::sin(2 * M_PI * freq * p.ratio * t);
    out.Add(first + k, amp * env * v);
  }
}

// A held tone with slow attack and release, for the soft chords under the tune.
void Hold(Loop& out, int rate, double start, double length, double freq, double amp) {
  const double attack = 0.45, release = 0.7;
  long first = std::lround(start * rate);
  long count = std::lround((length + release) * rate);
  for (long k = 0; k < count; ++k) {
    double t = double(k) / rate;
    double env = std::min(1.0, t / attack);
    if (t > length) env *= std::max(0.0, 1.0 - (t - length) / release);
    // Two slightly detuned sines make the chord breathe.
    double v = std::sin(2 * M_PI * (freq - 0.6) * t) + std::sin(2 * M_PI * (freq + 0.6) * t);
    out.Add(first + k, amp * env * 0.5 * v);
  }
}

std::vector<float> ToFloat(const std::vector<double>& in, double peakTarget) {
  double peak = 0;
  for (double v : in) peak = std::max(peak, std::abs(v));
  double gain = peak > 0 ? peakTarget / peak : 0;
  std::vector<float> out(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) out[i] = static_cast<float>(in[i] * gain);
  return out;
}

std::vector<float> Chime(int rate) {
  Loop out{std::vector<double>(static_cast<std::size_t>(1.3 * rate))};
  const double notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6, rising
  for (int i = 0; i < 4; ++i) {
    double decay = i == 3 ? 0.45 : 0.3;
    Strike(out, rate, 0.085 * i, MidiHz(notes[i]), 1.0, decay, 1.3 - 0.085 * i - 0.01,
           {{1, 1.0}, {2, 0.3}, {3.01, 0.12}, {4.2, 0.05}});
  }
  Strike(out, rate, 0.34, MidiHz(91), 0.25, 0.25, 0.9, {{1, 1.0}, {2, 0.2}});  // a sparkle on top
  return ToFloat(out.samples, 0.8);
}

// A swatch chosen: one soft bright drop, much shorter than the win chime.
std::vector<float> PickTone(int rate) {
  Loop out{std::vector<double>(static_cast<std::size_t>(0.25 * rate))};
  Strike(out, rate, 0, MidiHz(81), 1.0, 0.08, 0.24, {{1, 1.0}, {2, 0.2}});
  return ToFloat(out.samples, 0.6);
}

std::vector<float> ErrorTone(int rate) {
  Loop out{std::vector<double>(static_cast<std::size_t>(0.65 * rate))};
  // Two soft low notes stepping down: "not this one", without a buzzer's sting.
  Strike(out, rate, 0.0, MidiHz(57), 1.0, 0.22, 0.3, {{1, 1.0}, {2, 0.18}}, 0.02);
  Strike(out, rate, 0.2, MidiHz(53), 1.0, 0.28, 0.44, {{1, 1.0}, {2, 0.18}}, 0.02);
  // A wrong answer is told no louder than the words are spoken: a little under the
  // speech's own level.
  std::vector<float> tone = ToFloat(out.samples, 1.0);
  double sum = 0;
  for (float v : tone) sum += double(v) * v;
  const double gain = kSpeechRms * 0.9 / std::sqrt(sum / double(tone.size()));
  for (float& v : tone) v = static_cast<float>(v * gain);
  return tone;
}

std::vector<float> Music(int rate) {
  const double beat = 60.0 / 90.0;  // 90 beats a minute, 12 bars of 4: 32 s
  const int bars = 12;
  Loop melodyBus{std::vector<double>(static_cast<std::size_t>(std::lround(bars * 4 * beat * rate))), true};
  Loop bed{std::vector<double>(melodyBus.samples.size()), true};

  struct Chord {
    int pad[3];
    int root, fifth;
  };
  const Chord C{{55, 60, 64}, 48, 43}, Am{{57, 60, 64}, 45, 52}, F{{57, 60, 65}, 41, 48},
      G{{55, 59, 62}, 43, 50}, Dm{{57, 62, 65}, 50, 45};
  const Chord* chords[bars] = {&C, &Am, &F, &G, &C, &Am, &Dm, &G, &F, &G, &C, &C};

  struct Note {
    int bar;
    double beat, length;
    int midi;
  };
  const Note tune[] = {
      {0, 0, 1, 64}, {0, 1, 1, 67}, {0, 2, 1, 69}, {0, 3, 1, 67},
      {1, 0, 1.5, 72}, {1, 1.5, 0.5, 69}, {1, 2, 1, 67}, {1, 3, 1, 64},
      {2, 0, 1, 65}, {2, 1, 1, 69}, {2, 2, 1, 72}, {2, 3, 1, 69},
      {3, 0, 2, 67}, {3, 2, 1, 62}, {3, 3, 1, 71},
      {4, 0, 1, 72}, {4, 1, 1, 67}, {4, 2, 1, 64}, {4, 3, 1, 67},
      {5, 0, 1, 69}, {5, 1, 1, 72}, {5, 2, 2, 76},
      {6, 0, 1, 74}, {6, 1, 1, 72}, {6, 2, 1, 69}, {6, 3, 1, 65},
      {7, 0, 3, 67},
      {8, 0, 1, 69}, {8, 1, 1, 72}, {8, 2, 1, 69}, {8, 3, 1, 65},
      {9, 0, 1, 67}, {9, 1, 1, 71}, {9, 2, 1, 74}, {9, 3, 1, 71},
      {10, 0, 2, 72}, {10, 2, 1, 67}, {10, 3, 1, 64},
      {11, 0, 3, 60}, {11, 3, 1, 62},
  };
  for (const auto& n : tune) {
    double start = (n.bar * 4 + n.beat) * beat;
    // A music box: bright partials, a decay longer for longer notes.
    Strike(melodyBus, rate, start, MidiHz(n.midi), 0.30, 0.35 + 0.25 * n.length, n.length * beat + 1.2,
           {{1, 1.0}, {2, 0.28}, {3, 0.08}, {5.02, 0.02}});
  }
  // A soft echo three quarters of a beat later, wrapped like everything else.
  {
    const auto dry = melodyBus.samples;
    long delay = std::lround(0.75 * beat * rate);
    double gain = 0.28;
    for (int tap = 1; tap <= 3; ++tap, gain *= 0.45) {
      for (std::size_t i = 0; i < dry.size(); ++i) melodyBus.Add(static_cast<long>(i) + tap * delay, gain * dry[i]);
    }
  }
  for (int bar = 0; bar < bars; ++bar) {
    const Chord& c = *chords[bar];
    double start = bar * 4 * beat;
    for (int p : c.pad) Hold(bed, rate, start, 4 * beat, MidiHz(p), 0.045);
    Strike(bed, rate, start, MidiHz(c.root), 0.22, 0.6, 2 * beat, {{1, 1.0}, {2, 0.25}, {3, 0.08}}, 0.02);
    Strike(bed, rate, start + 2 * beat, MidiHz(c.fifth), 0.18, 0.6, 2 * beat, {{1, 1.0}, {2, 0.25}, {3, 0.08}}, 0.02);
  }
  std::vector<double> mix(bed.samples.size());
  for (std::size_t i = 0; i < mix.size(); ++i) mix[i] = melodyBus.samples[i] + bed.samples[i];
  return ToFloat(mix, 0.5);
}

}  // namespace

const std::vector<FixedSound>& FixedSounds() {
  static const std::vector<FixedSound> sounds = {
      {"Audio/SoundWin", "win", "synthesised: bright rising chime C5-E5-G5-C6"},
      {"Audio/SoundError", "error", "synthesised: two soft low notes, A3 then F3"},
      {"Audio/SoundPick", "pick", "synthesised: one short soft note, A5, for a chosen colour"},
      {"Audio/Music", "music", "synthesised: gentle looping tune in C major, 90 bpm, 12 bars, 32 s"},
  };
  return sounds;
}

std::vector<float> Synthesize(const std::string& id, int rate) {
  if (id == "win") return Chime(rate);
  if (id == "error") return ErrorTone(rate);
  if (id == "pick") return PickTone(rate);
  if (id == "music") return Music(rate);
  throw std::runtime_error("no synthesised sound named " + id);
}

std::vector<float> TrimAndLevel(const std::vector<float>& in, int rate) {
  float peak = 0;
  for (float v : in) peak = std::max(peak, std::abs(v));
  if (peak < 1e-3f) throw std::runtime_error("the voice produced silence");
  const float threshold = 0.03f * peak;
  std::size_t first = 0, last = in.size() - 1;
  while (first < in.size() && std::abs(in[first]) <= threshold) ++first;
  while (last > first && std::abs(in[last]) <= threshold) --last;
  // Soft onsets and final consonants fade below the threshold: keep a little of each.
  std::size_t lead = static_cast<std::size_t>(0.015 * rate), tail = static_cast<std::size_t>(0.04 * rate);
  first = first > lead ? first - lead : 0;
  last = std::min(in.size() - 1, last + tail);
  std::vector<float> out(in.begin() + static_cast<long>(first), in.begin() + static_cast<long>(last) + 1);

  const std::size_t fadeIn = static_cast<std::size_t>(0.004 * rate), fadeOut = static_cast<std::size_t>(0.02 * rate);
  for (std::size_t i = 0; i < fadeIn && i < out.size(); ++i) out[i] *= float(i) / float(fadeIn);
  for (std::size_t i = 0; i < fadeOut && i < out.size(); ++i) out[out.size() - 1 - i] *= float(i) / float(fadeOut);

  double sum = 0;
  float trimmedPeak = 0;
  for (float v : out) {
    sum += double(v) * v;
    trimmedPeak = std::max(trimmedPeak, std::abs(v));
  }
  double rms = std::sqrt(sum / double(out.size()));
  double gain = std::min(kSpeechRms / rms, kPeakCeiling / trimmedPeak);
  for (float& v : out) v = static_cast<float>(v * gain);
  return out;
}

}  // namespace assetgen
