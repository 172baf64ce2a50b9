// The start's own pieces, each alone: reading the build list with the scene
// shown first (what a start reads), every scene of it (what the check once
// home is drawn reads), and home's labels drawn for the first time (the
// typeface opened at each size, laid out and rasterised).
// scripts/startup-figures measures the whole start.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/startup.h"
#include "backends/sdl/text_renderer.h"
#include "engine/build_list.h"

namespace hj {
namespace {

const std::filesystem::path kBuildList = std::filesystem::path(HJ_SOURCE_SCENES) / "build.json";

void StartSceneRead(benchmark::State& state) {
  Startup::Registry();
  for (auto _ : state) {
    BuildList list = Startup::OpenBuildList(kBuildList);
    benchmark::DoNotOptimize(list.Scene(0));
  }
}
BENCHMARK(StartSceneRead)->Unit(benchmark::kMillisecond);

void EverySceneRead(benchmark::State& state) {
  Startup::Registry();
  for (auto _ : state) benchmark::DoNotOptimize(Startup::ReadSourceBuildList());
}
BENCHMARK(EverySceneRead)->Unit(benchmark::kMillisecond);

// Home's labels at 1280x720, each size new to the renderer.
void FirstTexts(benchmark::State& state) {
  const std::pair<const char*, int> labels[] = {
      {"Belajar Hijaiyah", 54}, {"Belajar", 29},      {"Latihan", 29},        {"Kuis", 29},         {"Membaca", 29},
      {"Huruf Sambung", 29},    {"Tajwid", 29},       {"Mewarnai", 29},       {"Menulis", 29},      {"Huruf Mirip", 29},
      {"Aplikasi Lain", 24},    {"Media Sosial", 24}, {"Kebijakan Privasi", 24}, {"Situs Web", 24}, {"Rapor", 30}};
  for (auto _ : state) {
    TextRenderer text;
    for (auto [label, size] : labels)
      benchmark::DoNotOptimize(text.Render(label, size, false, 0, 0, SDL_Color{0, 0, 0, 255}));
  }
}
BENCHMARK(FirstTexts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hj
