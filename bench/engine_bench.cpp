// Engine overhead: building a 200-object scene from its file, and running
// frames of it, on a device that draws and plays nothing.
#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "backends/sdl/sdl_decoder.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "platform/registry.h"

namespace hj {
namespace {

class NullDevice : public Device {
 public:
  int ScreenWidth() const override { return 800; }
  int ScreenHeight() const override { return 480; }
  float ScreenDpi() const override { return 160; }
  void PollEvents(std::vector<InputEvent>&) override {}
  double BeginFrame() override { return 1.0 / 60.0; }
  void Render(const DrawList& l) override { benchmark::DoNotOptimize(l.commands.size()); }
  bool EncodeScreenshot(std::string&, std::string&) override { return false; }
  int OpenChannel() override { return 0; }
  void CloseChannel(int) override {}
  void Play(int, const std::shared_ptr<AudioClip>&, bool, float) override {}
  void SetVolume(int, float) override {}
  void Stop(int) override {}
  bool IsPlaying(int) const override { return false; }
  bool NetworkReachable() const override { return false; }
  void OpenAddress(const std::string&) override {}
  ResourceDecoder& Decoder() override { return decoder_; }

 private:
  SdlDecoder decoder_;
};

// A component with per-frame work, like the app's spinners and movers.
class Spinner : public Component {
 public:
  static void Describe(Describer<Spinner>& d) { d.Field("speed", &Spinner::speed); }
  float speed = 30;
  void EachFrame() override {
    auto r = owner()->rotation();
    r.z += speed * 0.016f;
    owner()->SetRotation(r);
  }
};

ComponentRegistry& Registry() {
  auto& r = Startup::Registry();
  if (!r.Find("Spinner")) r.Add<Spinner>("Spinner");
  return r;
}

nlohmann::json Scene200() {
  nlohmann::json objects = nlohmann::json::array();
  objects.push_back({{"name", "Camera"}, {"components", {{{"type", "Camera"}, {"isMain", true}}}}});
  for (int i = 0; i < 199; ++i) {
    nlohmann::json comps = nlohmann::json::array();
    comps.push_back({{"type", "Spinner"}, {"speed", 10 + i}});
    if (i % 4 == 0) comps.push_back({{"type", "CollisionBox"}});
    if (i % 4 == 1) comps.push_back({{"type", "Body2D"}, {"velocity", {0.1, 0}}});
    if (i % 4 == 2)
      comps.push_back({{"type", "InterfaceRect"}, {"position", {i, i}}}),
          comps.push_back({{"type", "Text"}, {"text", "Dibaca: " + std::to_string(i)}});
    objects.push_back({{"name", "obj" + std::to_string(i)}, {"position", {i * 0.1, 0, 0}}, {"components", comps}});
  }
  return {{"objects", objects}};
}

void BM_LoadScene200(benchmark::State& state) {
  auto& reg = Registry();
  NullDevice dev;
  Startup startup(dev, "/nonexistent", {Startup::Layers::Own});
  World& world = startup.world();
  auto doc = Scene200();
  world.SetBuildList({ParseScene(doc, "Bench", "bench.json", reg)});
  for (auto _ : state) {
    // Parsing and checking the file, then building every object.
    auto scene = ParseScene(doc, "Bench", "bench.json", reg);
    world.SetBuildList({std::move(scene)});
    world.LoadSceneNow(0);
    benchmark::DoNotOptimize(world.objects().size());
  }
}
BENCHMARK(BM_LoadScene200)->Unit(benchmark::kMicrosecond);

void BM_Frame200(benchmark::State& state) {
  auto& reg = Registry();
  NullDevice dev;
  Startup startup(dev, "/nonexistent", {Startup::Layers::Own});
  World& world = startup.world();
  world.SetBuildList({ParseScene(Scene200(), "Bench", "bench.json", reg)});
  world.LoadSceneNow(0);
  world.Frame();
  for (auto _ : state) world.Frame();
  state.counters["objects"] = static_cast<double>(world.objects().size());
}
BENCHMARK(BM_Frame200)->Iterations(10000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hj

BENCHMARK_MAIN();
