// The app's own scenes over the generated store (build/resources): loading
// the letter board of category 11 (the 90 example words) cold and warm, and
// one frame of every scene of the build list, with and without drawing
// into pixels. docs/performance.md quotes these.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/startup.h"
#include "backends/headless/headless_device.h"
#include "backends/sdl/canvas.h"
#include "core/game_controller.h"
#include "core/progress.h"
#include "decorations/painter.h"
#include "engine/scene_file.h"
#include "engine/world.h"

namespace hj {
namespace {

const std::vector<SceneFile>& Scenes() {
  static const std::vector<SceneFile> scenes = Startup::ReadSourceBuildList();
  return scenes;
}

// The store the build made: build/resources beside build/bench/hj_bench.
std::filesystem::path Resources() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "resources";
}

// The headless device; drawing into pixels can be left out to see the
// engine's and the app's own share of a frame, or made to paint the whole
// screen every frame, as when all of it changes.
enum class Raster { None, Changes, Whole };
class BenchDevice : public HeadlessDevice {
 public:
  BenchDevice(int w, int h, Raster raster) : HeadlessDevice(w, h), raster_(raster) {}
  void Render(const DrawList& list) override {
    if (raster_ == Raster::None) return;
    if (raster_ == Raster::Whole) canvas().Invalidate();
    HeadlessDevice::Render(list);
  }

 private:
  Raster raster_;
};

// One run of the app as the binary sets it up: the offline layers with no
// ad network, process-wide state fresh.
class App {
 public:
  App(int w, int h, Raster raster) : device(w, h, raster) { world->SetBuildList(Scenes()); }
  BenchDevice device;
  Startup startup{device, Resources(), {Startup::Layers::NoNetwork, true, false}};
  World* world = &startup.world();
};

// From the load of the board to its first frame drawn (the board loads its
// pictures when it starts, in that frame). Warm (1): the board was shown
// just before; back (2): the way a child comes back to it, from two seconds
// on one of its items (3: from fifteen seconds); cold (0): a fresh run each
// time, every picture decoded (the files in the system's cache).
void BoardLoad(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const bool warm = mode != 0, back = mode >= 2;
  const int stay = mode == 3 ? 900 : 120;
  const int category = static_cast<int>(state.range(1));
  const int w = static_cast<int>(state.range(2)), h = static_cast<int>(state.range(3));
  std::unique_ptr<App> app;
  int board = -1;
  auto start = [&] {
    app = std::make_unique<App>(w, h, Raster::Changes);
    board = app->world->FindScene("MainScene");
    GameController::SetCategory(category);
    app->world->LoadSceneNow(app->world->FindScene("LearnMenuScene"));
    app->world->Frame();
  };
  start();
  if (warm) {
    app->world->LoadSceneNow(board);
    app->world->Frame();
  }
  const int item = app->world->FindScene("PlayScene");
  for (auto _ : state) {
    if (!warm || back) {
      state.PauseTiming();
      if (!warm) start();
      if (back) {
        GameController::SetIndex(5);
        app->world->LoadSceneNow(item);
        for (int i = 0; i < stay; ++i) app->world->Frame();
      }
      state.ResumeTiming();
    }
    app->world->LoadSceneNow(board);
    app->world->Frame();
  }
  state.counters["buttons"] = static_cast<double>(app->world->lastGuiButtons().size());
  const char* how = mode == 3 ? "back from an item after 15 s" : back ? "back from an item" : warm ? "warm" : "cold";
  state.SetLabel(std::string(how) + ", category " +
                 std::to_string(category) + ", " + std::to_string(w) + "x" + std::to_string(h));
}
// Back to every category's board on the largest screen, where it costs most.
void EveryBoardAtTheLargestSize(benchmark::internal::Benchmark* b) {
  for (int category = 0; category < Progress::kCategories; ++category) b->Args({2, category, 3840, 2160});
}
BENCHMARK(BoardLoad)
    ->Args({1, 11, 800, 480})
    ->Args({2, 11, 800, 480})
    ->Args({2, 11, 1280, 720})
    ->Args({2, 11, 1920, 1080})
    ->Args({2, 11, 2340, 1080})
    ->Args({3, 11, 800, 480})
    ->Args({3, 11, 1280, 720})
    ->Args({3, 11, 1920, 1080})
    ->Args({3, 11, 2340, 1080})
    ->Args({3, 11, 3840, 2160})
    ->Args({0, 11, 800, 480})
    ->Args({1, 4, 800, 480})
    ->Args({2, 4, 800, 480})
    ->Args({2, 4, 1280, 720})
    ->Args({0, 4, 800, 480})
    ->Apply(EveryBoardAtTheLargestSize)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The 90-word board painted whole, all its copies held: what coming back to
// it costs at least, as the first frame of a scene paints all the screen.
void BoardFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  App app(w, h, Raster::Whole);
  GameController::SetCategory(11);
  app.world->LoadSceneNow(app.world->FindScene("MainScene"));
  for (int i = 0; i < 120; ++i) app.world->Frame();
  for (auto _ : state) app.world->Frame();
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BoardFrame)
    ->Args({800, 480})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2340, 1080})
    ->Args({3840, 2160})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// One frame of a scene of the build list, after two seconds in it: update,
// GUI pass and draw list, and drawing into pixels at the size given, as
// both devices draw: raster 1 what changed (nothing on a still screen),
// raster 2 the whole screen.
void SceneFrame(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  const auto raster = static_cast<Raster>(state.range(1));
  const int w = static_cast<int>(state.range(2)), h = static_cast<int>(state.range(3));
  if (scene >= static_cast<int>(Scenes().size())) {
    state.SkipWithError("no such scene");
    return;
  }
  App app(w, h, raster);
  app.world->LoadSceneNow(scene);
  for (int i = 0; i < 120; ++i) app.world->Frame();
  for (auto _ : state) app.world->Frame();
  const char* how = raster == Raster::None ? ", not drawn" : raster == Raster::Changes ? ", changes drawn " : ", all drawn ";
  state.SetLabel(Scenes()[scene].name + how + (raster == Raster::None ? "" : std::to_string(w) + "x" + std::to_string(h)));
}
void EveryScene(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < static_cast<int>(Scenes().size()); ++i) {
    b->Args({i, 0, 800, 480});
    b->Args({i, 1, 800, 480});
    b->Args({i, 1, 1280, 720});
    b->Args({i, 2, 800, 480});
    b->Args({i, 2, 1280, 720});
  }
}
BENCHMARK(SceneFrame)
    ->Apply(EveryScene)
    ->Iterations(300)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// A frame with the quit question open over the scene (the Back key in the
// shell's review scene): its dimming layer reaches past every screen edge.
void QuitQuestionFrame(benchmark::State& state) {
  App app(800, 480, static_cast<Raster>(state.range(0)));
  app.world->LoadSceneNow(app.world->FindScene("ShellDemoScene"));
  app.world->Frame();
  app.world->QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(Key::Escape)});
  app.world->Frame();
  app.world->QueueInput({InputEvent::Kind::KeyUp, 0, 0, static_cast<int>(Key::Escape)});
  for (int i = 0; i < 120; ++i) app.world->Frame();
  for (auto _ : state) app.world->Frame();
}
BENCHMARK(QuitQuestionFrame)->Arg(1)->Arg(2)->Iterations(120)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// A frame of the colouring page while a finger paints across it: each
// frame a texel is painted, applied and drawn again at the screen's size.
void ColouringStroke(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  App app(w, h, Raster::Changes);
  app.world->LoadSceneNow(app.world->FindScene("ColouringScene"));
  for (int i = 0; i < 30; ++i) app.world->Frame();
  const float y = static_cast<float>(h) * 0.5f;
  float x = static_cast<float>(w) * 0.4f;
  app.world->QueueInput({InputEvent::Kind::PointerDown, x, y, 0});
  app.world->Frame();
  int step = 0;
  for (auto _ : state) {
    x = static_cast<float>(w) * (0.4f + 0.002f * static_cast<float>(step++ % 100));
    app.world->QueueInput({InputEvent::Kind::PointerMove, x, y, 0});
    app.world->Frame();
  }
  app.world->QueueInput({InputEvent::Kind::PointerUp, x, y, 0});
  app.world->Frame();
}
// A tap of the fill tool on the largest region of a page, the paper around
// the house (most of its 512 x 512 texels), and the frame that shows it.
void ColouringFill(benchmark::State& state) {
  App app(1280, 720, Raster::Changes);
  app.world->LoadSceneNow(app.world->FindScene("ColouringScene"));
  for (int i = 0; i < 30; ++i) app.world->Frame();
  auto* painter = hj::SceneObject::Find("Camera")->Get<Painter>();
  painter->UseFill();
  // The page's top left corner, in the sky above the house.
  const float x = 1280 / 2.0f + (-1.4f - 3.8f) * 72, y = 720 / 2.0f - (-0.4f + 3.8f) * 72;
  for (auto _ : state) {
    app.world->QueueInput({hj::InputEvent::Kind::PointerDown, x, y, 0});
    app.world->Frame();
    state.PauseTiming();
    app.world->QueueInput({hj::InputEvent::Kind::PointerUp, x, y, 0});
    app.world->Frame();
    painter->Undo();
    app.world->Frame();
    state.ResumeTiming();
  }
}
BENCHMARK(ColouringFill)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

BENCHMARK(ColouringStroke)
    ->Args({800, 480})
    ->Args({1280, 720})
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hj
