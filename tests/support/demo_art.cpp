#include "support/demo_art.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace hj::test {
namespace fs = std::filesystem;

namespace {
struct Rgba {
  float r, g, b, a;
};

// Paints a picture from a coverage function: shape(x, y) gives a colour
// with coverage in a; samples 4x4 per pixel for smooth edges.
void WritePng(const fs::path& file, int w, int h, const std::function<Rgba(float, float)>& shape) {
  fs::create_directories(file.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  auto* px = static_cast<std::uint8_t*>(s->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          Rgba c = shape((x + (sx + 0.5f) / 4) / w, (y + (sy + 0.5f) / 4) / h);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      auto* p = px + y * s->pitch + x * 4;
      auto to8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
      p[0] = a > 0 ? to8(r / a) : 0;
      p[1] = a > 0 ? to8(g / a) : 0;
      p[2] = a > 0 ? to8(b / a) : 0;
      p[3] = to8(a / 16);
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(s->w);
  image.height = static_cast<png_uint_32>(s->h);
  image.format = PNG_FORMAT_RGBA;
  const bool written = png_image_write_to_file(&image, file.string().c_str(), 0, s->pixels, s->pitch, nullptr) != 0;
  SDL_FreeSurface(s);
  if (!written) throw std::runtime_error("cannot write " + file.string());
}

bool InRoundRect(float x, float y, float inset, float radius) {
  float x0 = inset + radius, x1 = 1 - inset - radius, y0 = inset + radius, y1 = 1 - inset - radius;
  float dx = std::max({x0 - x, 0.0f, x - x1}), dy = std::max({y0 - y, 0.0f, y - y1});
  return dx * dx + dy * dy <= radius * radius;
}

bool InCircle(float x, float y, float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }

void WriteWav(const fs::path& file, float seconds, float hz) {
  fs::create_directories(file.parent_path());
  const int rate = 22050;
  const int n = static_cast<int>(seconds * rate);
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + n * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(n * 2);
  for (int i = 0; i < n; ++i) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(6.2831853f * hz * i / rate))));
}
}  // namespace

fs::path WriteDemoArt(const fs::path& root) {
  const Rgba none{0, 0, 0, 0};
  WritePng(root / "UI/button.png", 128, 128, [&](float x, float y) -> Rgba {
    if (!InRoundRect(x, y, 0.02f, 0.2f)) return none;
    if (!InRoundRect(x, y, 0.08f, 0.15f)) return {0.85f, 0.45f, 0.1f, 1};
    return {1.0f, 0.86f, 0.55f - 0.2f * y, 1};
  });
  WritePng(root / "UI/button_active.png", 128, 128, [&](float x, float y) -> Rgba {
    if (!InRoundRect(x, y, 0.02f, 0.2f)) return none;
    if (!InRoundRect(x, y, 0.08f, 0.15f)) return {0.7f, 0.35f, 0.05f, 1};
    return {0.9f, 0.7f, 0.4f, 1};
  });
  WritePng(root / "UI/panel.png", 128, 128, [&](float x, float y) -> Rgba {
    if (!InRoundRect(x, y, 0.02f, 0.25f)) return none;
    if (!InRoundRect(x, y, 0.06f, 0.21f)) return {0.4f, 0.3f, 0.7f, 1};
    return {1, 1, 1, 1};
  });
  WritePng(root / "UI/btn_no.png", 128, 128, [&](float x, float y) -> Rgba {
    if (!InCircle(x, y, 0.5f, 0.5f, 0.48f)) return none;
    bool cross = (std::fabs(x - y) < 0.07f || std::fabs(x + y - 1) < 0.07f) && std::fabs(x - 0.5f) < 0.22f;
    return cross ? Rgba{1, 1, 1, 1} : Rgba{0.9f, 0.3f, 0.3f, 1};
  });
  WritePng(root / "UI/btn_play.png", 128, 128, [&](float x, float y) -> Rgba {
    if (!InCircle(x, y, 0.5f, 0.5f, 0.48f)) return none;
    // A right-pointing triangle.
    bool tri = x > 0.36f && x < 0.74f && std::fabs(y - 0.5f) < (0.74f - x) * 0.62f;
    return tri ? Rgba{1, 1, 1, 1} : Rgba{0.2f, 0.7f, 0.3f, 1};
  });
  WritePng(root / "UI/btn_home.png", 128, 128, [&](float x, float y) -> Rgba {
    if (!InCircle(x, y, 0.5f, 0.5f, 0.48f)) return none;
    bool roof = y > 0.22f && y < 0.48f && std::fabs(x - 0.5f) < (y - 0.22f) * 1.1f;
    bool body = x > 0.32f && x < 0.68f && y >= 0.46f && y < 0.76f && !(x > 0.45f && x < 0.55f && y > 0.6f);
    return roof || body ? Rgba{1, 1, 1, 1} : Rgba{0.2f, 0.45f, 0.85f, 1};
  });
  WritePng(root / "Props/cloud.png", 256, 128, [&](float x, float y) -> Rgba {
    bool in = InCircle(x * 2, y, 0.6f, 0.62f, 0.3f) || InCircle(x * 2, y, 1.0f, 0.45f, 0.38f) ||
              InCircle(x * 2, y, 1.42f, 0.62f, 0.3f) || (y > 0.62f && y < 0.92f && x > 0.3f && x < 0.71f);
    return in ? Rgba{1, 1, 1, 0.95f} : none;
  });
  WritePng(root / "Colouring/picture.png", 256, 256, [&](float x, float y) -> Rgba {
    float d = std::hypot(x - 0.5f, y - 0.5f);
    bool ring = std::fabs(d - 0.36f) < 0.02f;
    bool eye = InCircle(x, y, 0.38f, 0.42f, 0.04f) || InCircle(x, y, 0.62f, 0.42f, 0.04f);
    bool smile = std::fabs(std::hypot(x - 0.5f, y - 0.5f) - 0.2f) < 0.015f && y > 0.56f;
    bool frame = x < 0.02f || x > 0.98f || y < 0.02f || y > 0.98f;
    return ring || eye || smile || frame ? Rgba{0.1f, 0.1f, 0.1f, 1} : Rgba{1, 1, 1, 1};
  });
  WriteWav(root / "Audio/SoundWin.wav", 0.5f, 660);
  // What marks a folder as a resource store: its list of files, last.
  std::ofstream manifest(root / "manifest.tsv");
  manifest << "# file\tkind\tmade from\tspoken\tinputs\n";
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().filename() != "manifest.tsv")
      manifest << fs::relative(e.path(), root).generic_string() << "\t" << (e.path().extension() == ".wav" ? "sound" : "picture")
               << "\ttest art\t\t-\n";
  return root;
}

}  // namespace hj::test
