// The start's own pieces, each alone: reading and checking the scene files
// of the build list, and the first text drawn (the typeface opened, a label
// laid out and rasterised). scripts/startup-figures measures the whole start.
#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "engine/scene_file.h"

namespace hj {
namespace {

void BuildListRead(benchmark::State& state) {
  Startup::Registry();
  for (auto _ : state) benchmark::DoNotOptimize(Startup::ReadSourceBuildList());
}
BENCHMARK(BuildListRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hj
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
namespace hj { namespace {
void PerScene(benchmark::State& state) {
  for (auto _ : state) {}
  SharedDefs shared;
  auto list = Startup::ReadBuildList(std::filesystem::path(HJ_SOURCE_SCENES) / "build.json", &shared);
  for (auto& s : list) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) benchmark::DoNotOptimize(LoadSceneFile(s.file, Startup::Registry(), &shared));
    auto t1 = std::chrono::steady_clock::now();
    std::printf("%-20s %.3f ms objects %zu\n", s.name.c_str(), std::chrono::duration<double, std::milli>(t1 - t0).count() / 20, s.objects.size());
  }
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) benchmark::DoNotOptimize(ParseShared(nlohmann::json::parse(std::ifstream(std::string(HJ_SOURCE_SCENES) + "/shared.json")), "shared.json", Startup::Registry()));
  auto t1 = std::chrono::steady_clock::now();
  std::printf("shared %.3f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count() / 20);
}
BENCHMARK(PerScene)->Iterations(1);
}}
#include <fstream>
namespace hj { namespace {
long Rss() { std::ifstream f("/proc/self/statm"); long a, b; f >> a >> b; return b * 4; }
void Mem(benchmark::State& state) {
  for (auto _ : state) {}
  Startup::Registry();
  long r0 = Rss();
  auto list = Startup::ReadSourceBuildList();
  long r1 = Rss();
  std::printf("rss +%ld KiB\n", r1 - r0);
}
BENCHMARK(Mem)->Iterations(1);
}}

#include "backends/sdl/text_renderer.h"
namespace hj { namespace {
// Home's labels at 1280x720, each first at its size.
void FirstTexts(benchmark::State& state) {
  const std::pair<const char*, int> labels[] = {{"Belajar Hijaiyah", 54}, {"Belajar", 29}, {"Latihan", 29}, {"Kuis", 29},
    {"Membaca", 29}, {"Huruf Sambung", 29}, {"Tajwid", 29}, {"Mewarnai", 29}, {"Menulis", 29}, {"Huruf Mirip", 29},
    {"Aplikasi Lain", 24}, {"Media Sosial", 24}, {"Kebijakan Privasi", 24}, {"Situs Web", 24}, {"Rapor", 30}};
  for (auto _ : state) {
    TextRenderer text;
    for (auto [t, size] : labels) benchmark::DoNotOptimize(text.Render(t, size, false, 0, 0, SDL_Color{0, 0, 0, 255}));
  }
}
BENCHMARK(FirstTexts)->Unit(benchmark::kMillisecond);
}}
