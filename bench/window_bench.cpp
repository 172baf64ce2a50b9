// What a running app costs the machine per second of wall time: the whole
// process's CPU (every thread) while the real frame loop runs, for a still
// screen and for drifting props. In a window where there is a display (run
// this under xvfb-run for the X case); without one, the headless device
// paced to 60 frames a second, which leaves out the presentation.
//
//   xvfb-run -a build/bench/hj_bench --benchmark_filter=Paced
//
// cpu_pct is per cent of one core; presents_per_s the frames that reached
// the window (a still screen presents none).
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "app/startup.h"
#include "backends/headless/headless_device.h"
#include "backends/sdl/window_device.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "platform/registry.h"

namespace hj {
namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Eight props drifting across the sky at different speeds, over a still
// interface: the case of the decoration scenes.
SceneFile DriftingProps() {
  nlohmann::json objects = nlohmann::json::array();
  objects.push_back({{"name", "GameController"},
                     {"tag", "GameController"},
                     {"components", {{{"type", "GameController"}}, {{"type", "AudioSource"}}}}});
  objects.push_back({{"name", "Camera"},
                     {"position", {0, 0, -10}},
                     {"components", {{{"type", "Camera"}, {"isMain", true}, {"halfHeight", 5}}}}});
  const char* props[] = {"Props/cloud", "Props/balloon", "Props/star", "Props/sparkle"};
  for (int i = 0; i < 8; ++i)
    objects.push_back({{"name", "Prop" + std::to_string(i)},
                       {"position", {-7.0 + i * 0.8, 3.5 - i * 0.9, 0}},
                       {"components",
                        {{{"type", "WorldPicture"}, {"sprite", props[i % 4]}, {"size", {1.2, 1.2}}},
                         {{"type", "Body2D"}, {"velocity", {0.15 + 0.05 * i, 0.02 * (i % 3)}}}}}});
  objects.push_back({{"name", "Title"},
                     {"components",
                      {{{"type", "InterfaceRect"}, {"anchor", {0.5, 0}}, {"position", {0, 34}}, {"size", {560, 50}}},
                       {{"type", "Text"}, {"text", "Hijaiyah"}, {"fontSize", 32}}}}});
  return ParseScene({{"objects", objects}}, "DriftingProps", "(bench)", Startup::Registry());
}

// Runs the app's frame loop for wall seconds per iteration on a window
// (or, without a display, a headless device held to 60 frames a second).
void Paced(benchmark::State& state, const std::string& sceneName) {
  auto scenes = Startup::ReadSourceBuildList();
  scenes.push_back(DriftingProps());
  std::unique_ptr<Device> device;
  WindowDevice* window = nullptr;
  std::string why;
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
    WindowDevice::Settings settings;
    if (auto w = WindowDevice::Open(settings, why)) {
      window = w.get();
      device = std::move(w);
    }
  }
  if (!device) device = std::make_unique<HeadlessDevice>(1280, 720);
  Startup startup(*device, HJ_BENCH_RESOURCES);
  World& world = startup.world();
  world.SetBuildList(std::move(scenes));
  int index = world.FindScene(sceneName);
  if (index < 0) {
    state.SkipWithError(("no scene " + sceneName).c_str());
    return;
  }
  world.LoadSceneNow(index);
  constexpr double kSeconds = 2.0;
  using Clock = std::chrono::steady_clock;
  auto frameFor = [&](Clock::time_point& next) {
    world.Frame();
    if (!window) {  // the window paces itself
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
  };
  Clock::time_point next = Clock::now();
  for (int i = 0; i < 30; ++i) frameFor(next);  // pictures decoded, caches filled
  double cpu = 0, wall = 0, presents = 0, frames = 0;
  for (auto _ : state) {
    const double c0 = CpuSeconds();
    const auto t0 = Clock::now();
    const long long p0 = window ? window->presentedFrames() : 0;
    next = t0;
    long long n = 0;
    while (Clock::now() - t0 < std::chrono::duration<double>(kSeconds)) {
      frameFor(next);
      ++n;
    }
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
    cpu += CpuSeconds() - c0;
    presents += static_cast<double>(window ? window->presentedFrames() - p0 : 0);
    frames += static_cast<double>(n);
  }
  state.counters["cpu_pct"] = 100.0 * cpu / wall;
  state.counters["frames_per_s"] = frames / wall;
  state.counters["presents_per_s"] = presents / wall;
  state.SetLabel(window ? std::string("window, ") + PresenterName(window->presenter()) : "headless, paced");
}

BENCHMARK_CAPTURE(Paced, StillHome, std::string("StartScene"))
    ->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Paced, DemoSceneMotion, std::string("DemoScene"))
    ->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Paced, DriftingProps, std::string("DriftingProps"))
    ->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace hj
