// The music's cost on the sound thread: the store's looping tune read as the
// device takes it (256 frames a buffer), decoded and converted, at the rates
// devices run at; and the conversion alone, ours against SDL's converter fed
// as the stream once fed it. Reported as microseconds a second of sound.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "backends/sdl/clip_stream.h"
#include "backends/sdl/sdl_decoder.h"

namespace hj {
namespace {

constexpr std::size_t kBufferFrames = 256;

// Microseconds of the benchmark's time for each second of sound it made.
void Report(benchmark::State& state, int rate) {
  const double seconds = static_cast<double>(state.iterations() * kBufferFrames) / rate;
  state.counters["us_a_second_of_sound"] =
      benchmark::Counter(seconds / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::shared_ptr<AudioClip> Tune() {
  static SdlDecoder decoder;
  return decoder.DecodeAudio(HJ_BENCH_RESOURCES "/Audio/Music.ogg", "Audio/Music");
}

std::shared_ptr<AudioClip> Held() {
  std::vector<std::int16_t> s(22050 * 4);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<std::int16_t>(std::lround(8000.0 * std::sin(static_cast<double>(i) * 0.07)));
  return std::make_shared<AudioClip>("Audio/held", 22050, 1, std::move(s));
}

// Between two buffers the sound thread sleeps and the rest of the machine
// runs: what it reads is out of the caches again. range(1) set: the caches
// are swept between buffers (outside the time measured).
void Sweep(benchmark::State& state) {
  static std::vector<std::uint64_t> other(2u << 20 >> 3);  // more than the caches a core has to itself
  state.PauseTiming();
  std::uint64_t sum = 0;
  for (auto& v : other) sum += ++v;
  benchmark::DoNotOptimize(sum);
  state.ResumeTiming();
}

// The clip looped through our stream, read a device's buffer at a time.
void ReadAsTheDeviceTakesIt(benchmark::State& state, std::shared_ptr<AudioClip> clip, int rate) {
  const SoundFormat to{rate, AUDIO_S16SYS, 2};
  ClipStream stream(std::move(clip), to, true);
  std::vector<Uint8> buffer(kBufferFrames * static_cast<std::size_t>(to.frameBytes()));
  for (auto _ : state) {
    if (state.range(1)) Sweep(state);
    stream.Read(buffer.data(), buffer.size());
    benchmark::DoNotOptimize(buffer.data());
  }
  Report(state, rate);
}

// Decoded and converted as it plays, as the mixer reads it.
void BM_MusicAsItPlays(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  auto tune = Tune();
  if (!tune) {
    state.SkipWithError("no Audio/Music in the store");
    return;
  }
  ReadAsTheDeviceTakesIt(state, tune, rate);
}
BENCHMARK(BM_MusicAsItPlays)->ArgsProduct({{44100, 48000}, {0}});
BENCHMARK(BM_MusicAsItPlays)->ArgsProduct({{44100, 48000}, {1}})->Iterations(3000);

// The conversion alone, of held samples: ours.
void BM_ConvertOurs(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  ReadAsTheDeviceTakesIt(state, Held(), rate);
}
BENCHMARK(BM_ConvertOurs)->ArgsProduct({{44100, 48000}, {0}});
BENCHMARK(BM_ConvertOurs)->ArgsProduct({{44100, 48000}, {1}})->Iterations(3000);

// SDL's converter, fed 4096 frames at a time and read a buffer at a time.
void BM_ConvertSdl(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  auto clip = Held();
  const auto& s = clip->samples();
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, 1, 22050, AUDIO_S16SYS, 2, rate);
  std::vector<Uint8> buffer(kBufferFrames * 4);
  std::size_t at = 0;
  for (auto _ : state) {
    if (state.range(1)) Sweep(state);
    while (SDL_AudioStreamAvailable(stream) < static_cast<int>(buffer.size())) {
      const std::size_t n = std::min<std::size_t>(4096, s.size() - at);
      SDL_AudioStreamPut(stream, s.data() + at, static_cast<int>(n * 2));
      at = (at + n) % s.size();
    }
    SDL_AudioStreamGet(stream, buffer.data(), static_cast<int>(buffer.size()));
    benchmark::DoNotOptimize(buffer.data());
  }
  SDL_FreeAudioStream(stream);
  Report(state, rate);
}
BENCHMARK(BM_ConvertSdl)->ArgsProduct({{44100, 48000}, {0}});
BENCHMARK(BM_ConvertSdl)->ArgsProduct({{44100, 48000}, {1}})->Iterations(3000);

}  // namespace
}  // namespace hj
