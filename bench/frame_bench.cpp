// One frame of the demo scene (update, GUI pass and drawing on the shared
// software canvas), headless, and the time from a touch to its first mixed
// sound sample through SDL's event queue, the frame loop and SDL_mixer.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "app/startup.h"
#include "backends/headless/headless_device.h"
#include "backends/sdl/frame_pacer.h"
#include "backends/sdl/input_map.h"
#include "backends/sdl/mixer_audio.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "platform/audio_source.h"
#include "platform/drawable.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "support/demo_art.h"

namespace hj {
namespace {
namespace fs = std::filesystem;

// The demo scene's pictures, drawn in code (the tests' generator), so the
// numbers do not depend on the state of the generated store.
const fs::path& Art() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("hj_bench_art_" + std::to_string(::getpid()));
    test::WriteDemoArt(d);
    return d;
  }();
  return dir;
}

void DemoFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  HeadlessDevice device(w, h);
  Startup startup(device, Art());
  World& world = startup.world();
  world.SetBuildList(Startup::ReadSourceBuildList());
  int demo = world.FindScene("DemoScene");
  if (demo < 0) {
    state.SkipWithError("DemoScene is not in the build list");
    return;
  }
  world.LoadSceneNow(demo);
  for (int i = 0; i < 30; ++i) world.Frame();  // caches filled, starts run
  for (auto _ : state) world.Frame();
  state.counters["commands"] = static_cast<double>(world.lastDrawList().commands.size());
}
BENCHMARK(DemoFrame)
    ->Args({1280, 720})
    ->Args({2340, 1080})
    ->Iterations(600)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Plays its object's sound when the object is touched (a press on its
// collider), as the app's touch toys do.
class PlayOnTouch : public Component {
 public:
  void OnTouched() override {
    if (auto* a = Get<AudioSource>()) a->Play();
  }
};

// The headless device with the window's input path (SDL events through
// the input mapper), the window's frame pacing and SDL_mixer sound.
class TouchDevice : public HeadlessDevice {
 public:
  TouchDevice() : HeadlessDevice(800, 480) { input_.SetSizes(800, 480, 800, 480); }
  bool OpenSound(std::string& why) { return mixer_.Open(why); }
  const MixerAudio& mixer() const { return mixer_; }

  void PollEvents(std::vector<InputEvent>& out) override {
    for (const SDL_Event& e : pacer_.TakeHeld()) input_.Translate(e, out);
    SDL_Event e;
    while (SDL_PollEvent(&e)) input_.Translate(e, out);
  }
  double BeginFrame() override {
    pacer_.Next(false);
    return HeadlessDevice::BeginFrame();
  }
  void RestFor(double seconds) override { pacer_.RestFor(seconds); }
  int OpenChannel() override { return mixer_.OpenChannel(); }
  void CloseChannel(int c) override { mixer_.CloseChannel(c); }
  void Play(int c, const std::shared_ptr<AudioClip>& clip, bool loop, float v) override { mixer_.Play(c, clip, loop, v); }
  void Stop(int c) override { mixer_.Stop(c); }
  bool IsPlaying(int c) const override { return mixer_.IsPlaying(c); }

 private:
  InputMapper input_;
  MixerAudio mixer_;
  FramePacer pacer_;
};

// A finger goes down at a random moment of a frame, from another thread
// while the loop waits as the window's does; the time is taken from just
// before the event enters SDL's queue to the start of the first mixer
// buffer that carries sound. What the sound device adds after that (about
// one buffer while the previous one plays) is not seen here.
void TouchToFirstSample(benchmark::State& state) {
  if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    state.SkipWithError("no SDL events");
    return;
  }
  auto& reg = Startup::Registry();
  if (!reg.Find("PlayOnTouch")) reg.Add<PlayOnTouch>("PlayOnTouch");
  TouchDevice device;
  std::string why;
  if (!device.OpenSound(why)) {
    state.SkipWithError(("no sound device: " + why).c_str());
    return;
  }
  Startup startup(device, Art());
  World& world = startup.world();
  auto* cam = world.CreateObject("Camera");
  cam->SetPosition({0, 0, -10});
  cam->Add(std::make_shared<Camera>());
  auto* toy = world.CreateObject("Toy");
  toy->Add(std::make_shared<CollisionBox>());
  auto source = std::make_shared<AudioSource>();
  std::vector<std::int16_t> tone(4410);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>((i / 25) % 2 ? 9000 : -9000);
  source->clip = std::make_shared<AudioClip>("Audio/tone", 44100, 1, std::move(tone));
  toy->Add(source);
  toy->Add(std::make_shared<PlayOnTouch>());
  for (int i = 0; i < 5; ++i) world.Frame();

  std::mt19937 gen(7);
  std::uniform_int_distribution<int> phase(0, 16000);
  std::vector<double> samples;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  for (auto _ : state) {
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 1;
    down.tfinger.x = 0.5f;  // the toy sits at the centre of the screen
    down.tfinger.y = 0.5f;
    std::atomic<Uint64> t0{~Uint64{0}};
    std::thread finger([&, wait = phase(gen)] {
      std::this_thread::sleep_for(std::chrono::microseconds(wait));
      t0.store(SDL_GetPerformanceCounter());
      SDL_PushEvent(&down);
    });
    Uint64 heard = 0;
    for (int f = 0; f < 60 && !heard; ++f) {
      world.Frame();
      if (t0.load() == ~Uint64{0}) continue;
      for (int spin = 0; spin < 40 && device.mixer().firstSoundCounter() < t0.load(); ++spin)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (device.mixer().firstSoundCounter() >= t0.load()) heard = device.mixer().firstSoundCounter();
    }
    finger.join();
    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    SDL_PushEvent(&up);
    world.Frame();
    source->Stop();
    if (!heard) {
      state.SkipWithError("the touch was never heard");
      break;
    }
    double seconds = static_cast<double>(heard - t0.load()) / freq;
    samples.push_back(seconds * 1000);
    state.SetIterationTime(seconds);
  }
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  state.counters["median_ms"] = samples[samples.size() / 2];
  state.counters["p95_ms"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
  state.counters["max_ms"] = samples.back();
  state.counters["buffer_ms"] = 1000.0 * device.mixer().bufferSamples() / device.mixer().rate();
}
BENCHMARK(TouchToFirstSample)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same touch on the floor: a bare loop waiting in SDL_WaitEventTimeout
// that starts an SDL_mixer chunk the moment the finger's event arrives.
std::atomic<Uint64> gFloorHeard{0};
std::atomic<bool> gFloorArmed{false};
void FloorPostMix(void*, Uint8* stream, int len) {
  if (!gFloorArmed.load()) return;
  for (int i = 0; i < len; ++i)
    if (stream[i] != 0) {
      gFloorHeard.store(SDL_GetPerformanceCounter());
      gFloorArmed.store(false);
      return;
    }
}

void FloorTouchToFirstSample(benchmark::State& state) {
  if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_AUDIO) != 0 ||
      Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 256, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
    state.SkipWithError("no sound device");
    return;
  }
  std::vector<std::int16_t> tone(4410 * 2);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>((i / 50) % 2 ? 9000 : -9000);
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(tone.data()), static_cast<Uint32>(tone.size() * 2));
  Mix_SetPostMix(&FloorPostMix, nullptr);
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> phase(0, 16000);
  std::vector<double> samples;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  for (auto _ : state) {
    std::atomic<Uint64> t0{0};
    std::thread finger([&, wait = phase(gen)] {
      std::this_thread::sleep_for(std::chrono::microseconds(wait));
      SDL_Event down{};
      down.type = SDL_FINGERDOWN;
      t0.store(SDL_GetPerformanceCounter());
      SDL_PushEvent(&down);
    });
    SDL_Event e;
    bool played = false;
    while (!played && SDL_WaitEventTimeout(&e, 1000))
      if (e.type == SDL_FINGERDOWN) {
        gFloorArmed.store(true);
        Mix_PlayChannel(0, chunk, 0);
        played = true;
      }
    finger.join();
    for (int spin = 0; spin < 200 && gFloorArmed.load(); ++spin) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Mix_HaltChannel(0);
    if (!played || gFloorArmed.load()) {
      state.SkipWithError("the touch was never heard");
      break;
    }
    const double seconds = static_cast<double>(gFloorHeard.load() - t0.load()) / freq;
    samples.push_back(seconds * 1000);
    state.SetIterationTime(seconds);
  }
  Mix_SetPostMix(nullptr, nullptr);
  Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  state.counters["median_ms"] = samples[samples.size() / 2];
  state.counters["p95_ms"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
}
BENCHMARK(FloorTouchToFirstSample)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hj
