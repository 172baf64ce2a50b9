#include "backends/sdl/resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace hj {

namespace {
// One axis of a resampling filter: for each output pixel, the source pixels
// it reads and their weights.
struct Tap {
  int first = 0;
  std::vector<float> weights;
};

std::vector<Tap> Filter(int src, int dst) {
  std::vector<Tap> taps(static_cast<std::size_t>(dst));
  double scale = static_cast<double>(src) / dst;
  for (int i = 0; i < dst; ++i) {
    Tap& t = taps[static_cast<std::size_t>(i)];
    if (scale >= 1.0) {
      // Shrinking: the average over the source span the pixel covers.
      double a = i * scale, b = (i + 1) * scale;
      int j0 = static_cast<int>(std::floor(a)), j1 = std::min(src, static_cast<int>(std::ceil(b)));
      t.first = j0;
      double total = 0;
      for (int j = j0; j < j1; ++j) {
        double w = std::min<double>(j + 1, b) - std::max<double>(j, a);
        t.weights.push_back(static_cast<float>(w));
        total += w;
      }
      for (auto& w : t.weights) w = static_cast<float>(w / total);
    } else {
      // Growing: linear between the two nearest source pixels.
      double c = (i + 0.5) * scale - 0.5;
      int j0 = static_cast<int>(std::floor(c));
      float f = static_cast<float>(c - j0);
      int a = std::clamp(j0, 0, src - 1), b = std::clamp(j0 + 1, 0, src - 1);
      if (a == b) {
        t.first = a;
        t.weights = {1.0f};
      } else {
        t.first = a;
        t.weights = {1.0f - f, f};
      }
    }
  }
  return taps;
}

}  // namespace

std::pair<int, int> Reading(int src, int dst, int c0, int c1) {
  auto taps = Filter(src, dst);
  int first = dst, last = 0;
  for (int i = 0; i < dst; ++i) {
    const Tap& t = taps[static_cast<std::size_t>(i)];
    const int a = t.first, b = t.first + static_cast<int>(t.weights.size());
    if (a < c1 && b > c0) {
      first = std::min(first, i);
      last = i + 1;
    }
  }
  return {first, last};
}

namespace {
Uint8 To8(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

void Resample(RowReader& source, const SDL_Rect& part, int dw, int dh, const SDL_Rect& window, std::uint8_t* to,
              int pitch) {
  const int sh = part.h;
  static const auto unit = [] {
    std::array<float, 256> t{};
    for (int v = 0; v < 256; ++v) t[static_cast<std::size_t>(v)] = static_cast<float>(v) / 255.0f;
    return t;
  }();
  auto fx = Filter(part.w, dw), fy = Filter(sh, dh);
  fx.erase(fx.begin() + window.x + window.w, fx.end());
  fx.erase(fx.begin(), fx.begin() + window.x);
  fy.erase(fy.begin() + window.y + window.h, fy.end());
  fy.erase(fy.begin(), fy.begin() + window.y);
  dw = window.w;
  dh = window.h;
  // Across: premultiplied as it is read, one row of the part at a time,
  // each row when the first output row needs it. Output rows read rising
  // spans of rows, so a ring of the widest span holds every row in use.
  std::size_t span = 1;
  for (const Tap& t : fy) span = std::max(span, t.weights.size());
  const std::size_t ring = span + 1, rowFloats = static_cast<std::size_t>(dw) * 4;
  std::vector<float> rows(ring * rowFloats);
  int ready = fy.empty() ? 0 : fy.front().first;  // rows before `ready` have been filtered (or are not needed)
  auto filterRow = [&](int y) {
    const std::uint8_t* src = source.Row(part.y + y) + static_cast<std::size_t>(part.x) * 4;
    float* out = &rows[(static_cast<std::size_t>(y) % ring) * rowFloats];
    for (int x = 0; x < dw; ++x) {
      const Tap& t = fx[static_cast<std::size_t>(x)];
      float acc[4] = {0, 0, 0, 0};
      const std::uint8_t* p = src + static_cast<std::size_t>(t.first) * 4;
      for (std::size_t k = 0; k < t.weights.size(); ++k, p += 4) {
        const float a = unit[p[3]], w = t.weights[k];
        acc[0] += unit[p[0]] * a * w;
        acc[1] += unit[p[1]] * a * w;
        acc[2] += unit[p[2]] * a * w;
        acc[3] += a * w;
      }
      std::copy(acc, acc + 4, out + static_cast<std::size_t>(x) * 4);
    }
  };
  // Down: whole rows weighted and summed, then back to straight alpha.
  std::vector<float> acc(rowFloats);
  for (int y = 0; y < dh; ++y) {
    const Tap& t = fy[static_cast<std::size_t>(y)];
    const int last = t.first + static_cast<int>(t.weights.size());
    for (; ready < last; ++ready) filterRow(ready);
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (std::size_t k = 0; k < t.weights.size(); ++k) {
      const float* row = &rows[((t.first + k) % ring) * rowFloats];
      const float w = t.weights[k];
      for (std::size_t i = 0; i < acc.size(); ++i) acc[i] += row[i] * w;
    }
    auto* line = reinterpret_cast<Uint32*>(to + static_cast<std::size_t>(y) * pitch);
    for (int x = 0; x < dw; ++x) {
      const float* c = &acc[static_cast<std::size_t>(x) * 4];
      float a = c[3];
      Uint32 r = 0, g = 0, b = 0;
      if (a == 1.0f) {  // opaque (most of a background): dividing by one changes nothing
        r = To8(c[0]);
        g = To8(c[1]);
        b = To8(c[2]);
      } else if (a > 1e-6f) {
        r = To8(c[0] / a);
        g = To8(c[1] / a);
        b = To8(c[2] / a);
      }
      line[x] = (static_cast<Uint32>(To8(a)) << 24) | (r << 16) | (g << 8) | b;
    }
  }
}

}  // namespace hj
