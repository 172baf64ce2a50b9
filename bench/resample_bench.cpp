// Resampling home's background to the size it is drawn at on a 1280x720 and
// a 3840x2160 screen (a slight shrink and a threefold growth, cut to the
// screen), from rows handed out one at a time as a decoder would (from
// memory, and from the file through the decoder), and from the whole picture
// in memory in bands of rows.
#include <benchmark/benchmark.h>
#include <png.h>

#include <string>
#include <vector>

#include "backends/sdl/resample.h"
#include "backends/sdl/sdl_decoder.h"

namespace hj {
namespace {

const std::vector<std::uint8_t>& Background() {
  static const std::vector<std::uint8_t> rgba = [] {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<std::uint8_t> pixels;
    const std::string file = std::string(HJ_BENCH_RESOURCES) + "/UI/bg_home.png";
    if (png_image_begin_read_from_file(&image, file.c_str())) {
      image.format = PNG_FORMAT_RGBA;
      pixels.resize(PNG_IMAGE_SIZE(image));
      if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
    }
    png_image_free(&image);
    return pixels;
  }();
  return rgba;
}

// Rows given in rising order only, as a decoder gives them: one pass.
class RisingRows final : public RowReader {
 public:
  explicit RisingRows(const std::vector<std::uint8_t>& rgba) : rgba_(rgba) {}
  const std::uint8_t* Row(int y) override { return &rgba_[static_cast<std::size_t>(y) * 1600 * 4]; }

 private:
  const std::vector<std::uint8_t>& rgba_;
};

// What the canvas asks for: the background drawn past the screen's edges,
// only the screen's window of it made.
struct Shape {
  int dw, dh;
  SDL_Rect window;
};
const Shape kShapes[] = {{1584, 950, {152, 115, 1280, 720}}, {4752, 2852, {456, 346, 3840, 2160}}};

void ResampleBackground(benchmark::State& state) {
  const auto& rgba = Background();
  if (rgba.size() != 1600u * 960 * 4) {
    state.SkipWithError("no bg_home.png in the store");
    return;
  }
  const Shape& s = kShapes[state.range(0)];
  std::vector<std::uint8_t> out(static_cast<std::size_t>(s.window.w) * s.window.h * 4);
  for (auto _ : state) {
    RisingRows rows(rgba);
    Resample(rows, {0, 0, 1600, 960}, s.dw, s.dh, s.window, out.data(), s.window.w * 4);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(ResampleBackground)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ArgName("screen");

// The decoder's rows of the file, as the canvas reads a background it does
// not hold (screen -1: the rows read and nothing made).
void ResampleBackgroundFromFile(benchmark::State& state) {
  const std::string file = std::string(HJ_BENCH_RESOURCES) + "/UI/bg_home.png";
  SdlDecoder decoder;
  if (!decoder.OpenImageRows(file, 1600, 960)) {
    state.SkipWithError("no bg_home.png in the store");
    return;
  }
  const int screen = static_cast<int>(state.range(0));
  const Shape& s = kShapes[std::max(screen, 0)];
  std::vector<std::uint8_t> out(static_cast<std::size_t>(s.window.w) * s.window.h * 4);
  for (auto _ : state) {
    auto fileRows = decoder.OpenImageRows(file, 1600, 960);
    if (screen < 0) {
      for (int y = 0; y < 960; ++y) benchmark::DoNotOptimize(fileRows->Row(y));
    } else {
      FileRows rows(*fileRows);
      Resample(rows, {0, 0, 1600, 960}, s.dw, s.dh, s.window, out.data(), s.window.w * 4);
    }
    fileRows->Finish();
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(ResampleBackgroundFromFile)
    ->Arg(-1)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("screen")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole picture in memory made in 1 to 4 bands of rows at once (1: the
// one pass; wall time, since the caller waits on the other threads).
void ResampleBackgroundInBands(benchmark::State& state) {
  const auto& rgba = Background();
  if (rgba.size() != 1600u * 960 * 4) {
    state.SkipWithError("no bg_home.png in the store");
    return;
  }
  const Shape& s = kShapes[state.range(0)];
  const int bands = static_cast<int>(state.range(1));
  std::vector<std::uint8_t> out(static_cast<std::size_t>(s.window.w) * s.window.h * 4);
  for (auto _ : state) {
    PictureRows rows(rgba, 1600);
    ResampleInBands(rows, {0, 0, 1600, 960}, s.dw, s.dh, s.window, out.data(), s.window.w * 4, bands);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(ResampleBackgroundInBands)
    ->ArgsProduct({{0, 1}, {1, 2, 3, 4}})
    ->ArgNames({"screen", "bands"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace hj
