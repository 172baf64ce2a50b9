// The resampler gives exactly the bytes of the plain algorithm it stands
// for, whatever shape it is asked for, and reads rows as its readers expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/sdl/resample.h"

namespace hj::test {
namespace {

using Pixels = std::vector<std::uint8_t>;

// Straight-alpha RGBA with transparent, half-covered and opaque stretches
// side by side, so premultiplying, the opaque shortcut and the division by
// alpha all show in the output.
Pixels Picture(int w, int h, unsigned seed, bool opaque) {
  Pixels rgba(static_cast<std::size_t>(w) * h * 4);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(rng() & 255);
      p[1] = static_cast<std::uint8_t>((x * 5 + y * 53) & 255);
      p[2] = static_cast<std::uint8_t>(rng() & 255);
      const unsigned kind = (static_cast<unsigned>(x / 3 + y / 4) + seed) % 5;
      p[3] = opaque ? 255 : kind == 0 ? 0 : kind == 1 ? static_cast<std::uint8_t>(rng() & 255) : 255;
    }
  return rgba;
}

// The plain form: both filters' taps, each source row of the part filtered
// across into floats, then each output pixel summed down those rows.
struct Tap {
  int first = 0;
  std::vector<float> weights;
};

std::vector<Tap> Taps(int src, int dst) {
  std::vector<Tap> taps(static_cast<std::size_t>(dst));
  const double scale = static_cast<double>(src) / dst;
  for (int i = 0; i < dst; ++i) {
    Tap& t = taps[static_cast<std::size_t>(i)];
    if (scale >= 1.0) {
      const double a = i * scale, b = (i + 1) * scale;
      const int j0 = static_cast<int>(std::floor(a)), j1 = std::min(src, static_cast<int>(std::ceil(b)));
      t.first = j0;
      double total = 0;
      for (int j = j0; j < j1; ++j) {
        const double w = std::min<double>(j + 1, b) - std::max<double>(j, a);
        t.weights.push_back(static_cast<float>(w));
        total += w;
      }
      for (auto& w : t.weights) w = static_cast<float>(w / total);
    } else {
      const double c = (i + 0.5) * scale - 0.5;
      const int j0 = static_cast<int>(std::floor(c));
      const float f = static_cast<float>(c - j0);
      const int a = std::clamp(j0, 0, src - 1), b = std::clamp(j0 + 1, 0, src - 1);
      t.first = a;
      t.weights = a == b ? std::vector<float>{1.0f} : std::vector<float>{1.0f - f, f};
    }
  }
  return taps;
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

std::vector<std::uint32_t> Plain(const Pixels& rgba, int width, const SDL_Rect& part, int dw, int dh,
                                 const SDL_Rect& window) {
  const auto fx = Taps(part.w, dw), fy = Taps(part.h, dh);
  auto unit = [](std::uint8_t v) { return static_cast<float>(v) / 255.0f; };
  std::vector<float> across(static_cast<std::size_t>(part.h) * window.w * 4);
  for (int y = 0; y < part.h; ++y)
    for (int x = 0; x < window.w; ++x) {
      const Tap& t = fx[static_cast<std::size_t>(window.x + x)];
      float acc[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const auto* p = &rgba[((static_cast<std::size_t>(part.y) + y) * width + part.x + t.first + k) * 4];
        const float a = unit(p[3]), w = t.weights[k];
        acc[0] += unit(p[0]) * a * w;
        acc[1] += unit(p[1]) * a * w;
        acc[2] += unit(p[2]) * a * w;
        acc[3] += a * w;
      }
      std::copy(acc, acc + 4, &across[(static_cast<std::size_t>(y) * window.w + x) * 4]);
    }
  std::vector<std::uint32_t> out(static_cast<std::size_t>(window.w) * window.h);
  for (int y = 0; y < window.h; ++y) {
    const Tap& t = fy[static_cast<std::size_t>(window.y + y)];
    for (int x = 0; x < window.w; ++x) {
      float c[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < t.weights.size(); ++k)
        for (int i = 0; i < 4; ++i)
          c[i] += across[((static_cast<std::size_t>(t.first) + k) * window.w + x) * 4 + i] * t.weights[k];
      const float a = c[3];
      std::uint32_t r = 0, g = 0, b = 0;
      if (a == 1.0f) {
        r = Byte(c[0]), g = Byte(c[1]), b = Byte(c[2]);
      } else if (a > 1e-6f) {
        r = Byte(c[0] / a), g = Byte(c[1] / a), b = Byte(c[2] / a);
      }
      out[static_cast<std::size_t>(y) * window.w + x] = (std::uint32_t{Byte(a)} << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return out;
}

// Hands out each row from a buffer of its own that is overwritten at the
// next call, as a decoder's row buffer is, and checks the promised order.
class CheckedRows final : public RowReader {
 public:
  CheckedRows(const Pixels& rgba, int width, const SDL_Rect& part) : rgba_(rgba), width_(width), part_(part) {}
  const std::uint8_t* Row(int y) override {
    EXPECT_GT(y, last_) << "rows asked for out of order";
    EXPECT_GE(y, part_.y);
    EXPECT_LT(y, part_.y + part_.h);
    last_ = y;
    ++asked;
    std::fill(buffer_.begin(), buffer_.end(), std::uint8_t{0xA5});  // what a stale pointer would see
    buffer_.assign(rgba_.begin() + static_cast<std::ptrdiff_t>(y) * width_ * 4,
                   rgba_.begin() + static_cast<std::ptrdiff_t>(y + 1) * width_ * 4);
    return buffer_.data();
  }
  int asked = 0;

 private:
  const Pixels& rgba_;
  int width_;
  SDL_Rect part_;
  int last_ = -1;
  Pixels buffer_;
};

struct Case {
  const char* name;
  int pw, ph;       // the picture
  SDL_Rect part;    // what of it is drawn ({0,0,0,0}: all)
  int dw, dh;       // drawn size
  SDL_Rect window;  // what of the drawn size is made ({0,0,0,0}: all)
};

const Case kCases[] = {
    {"shrink 5:4 (a background to the screen)", 160, 96, {}, 128, 72, {}},
    {"shrink 2:1", 64, 48, {}, 32, 24, {}},
    {"shrink 3:1", 63, 45, {}, 21, 15, {}},
    {"shrink by an odd ratio", 101, 77, {}, 37, 29, {}},
    {"grow", 13, 11, {}, 40, 35, {}},
    {"grow 2:1", 16, 8, {}, 32, 16, {}},
    {"shrink across, grow down", 90, 12, {}, 31, 50, {}},
    {"grow across, shrink down", 12, 90, {}, 50, 31, {}},
    {"one pixel grown", 1, 1, {}, 17, 5, {}},
    {"to one pixel", 50, 30, {}, 1, 1, {}},
    {"one row", 40, 1, {}, 23, 3, {}},
    {"one column", 1, 40, {}, 3, 23, {}},
    {"same size", 30, 20, {}, 30, 20, {}},
    {"a part shrunk", 80, 60, {13, 7, 41, 33}, 20, 15, {}},
    {"a part grown", 80, 60, {70, 50, 10, 10}, 64, 48, {}},
    {"an 8x8 part stretched far", 128, 128, {8, 8, 8, 8}, 1026, 576, {100, 50, 300, 200}},
    {"a window of a shrink", 160, 96, {}, 128, 72, {20, 10, 60, 40}},
    {"a window of a grow", 20, 15, {}, 200, 150, {150, 120, 50, 30}},
    {"a one-pixel window", 60, 40, {}, 45, 30, {44, 29, 1, 1}},
    {"a window's last rows only", 60, 40, {}, 90, 25, {0, 20, 90, 5}},
    // Large enough to be made in bands when the whole picture is in memory.
    {"a large shrink", 1000, 600, {}, 990, 594, {70, 40, 800, 480}},
    {"a large grow", 200, 120, {}, 1250, 750, {}},
    {"a large window of a stretched part", 64, 64, {8, 8, 8, 8}, 2048, 1536, {300, 7, 700, 1001}},
};

TEST(Resample, GivesThePlainAlgorithmsBytes) {
  for (const Case& c : kCases)
    for (bool opaque : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (opaque ? ", opaque" : ", with transparent pixels"));
      const Pixels rgba = Picture(c.pw, c.ph, static_cast<unsigned>(c.pw * 31 + c.ph), opaque);
      const SDL_Rect part = c.part.w > 0 ? c.part : SDL_Rect{0, 0, c.pw, c.ph};
      const SDL_Rect window = c.window.w > 0 ? c.window : SDL_Rect{0, 0, c.dw, c.dh};
      const auto want = Plain(rgba, c.pw, part, c.dw, c.dh, window);
      const bool opaqueMade = std::all_of(want.begin(), want.end(), [](std::uint32_t v) { return v >> 24 == 255; });
      // Rows a few bytes longer than the window, as a texture's may be.
      const int pitch = window.w * 4 + 12;
      auto check = [&](const std::vector<std::uint8_t>& got) {
        int wrong = 0;
        for (int y = 0; y < window.h; ++y)
          for (int x = 0; x < window.w; ++x) {
            std::uint32_t v;
            std::memcpy(&v, &got[static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x) * 4], 4);
            if (v != want[static_cast<std::size_t>(y) * window.w + x] && wrong++ < 3)
              ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << v << " instead of "
                            << want[static_cast<std::size_t>(y) * window.w + x];
          }
        EXPECT_EQ(wrong, 0);
        int past = 0;  // nothing written past a row's pixels
        for (int y = 0; y < window.h; ++y)
          for (int i = window.w * 4; i < pitch; ++i) past += got[static_cast<std::size_t>(y) * pitch + i] != 0x5A;
        EXPECT_EQ(past, 0);
      };
      {
        SCOPED_TRACE("rows handed out one at a time");
        std::vector<std::uint8_t> got(static_cast<std::size_t>(pitch) * window.h, 0x5A);
        CheckedRows rows(rgba, c.pw, part);
        EXPECT_EQ(Resample(rows, part, c.dw, c.dh, window, got.data(), pitch), opaqueMade);
        EXPECT_GT(rows.asked, 0);
        check(got);
      }
      {
        SCOPED_TRACE("the whole picture in memory");
        std::vector<std::uint8_t> got(static_cast<std::size_t>(pitch) * window.h, 0x5A);
        PictureRows rows(rgba, c.pw);
        EXPECT_EQ(Resample(rows, part, c.dw, c.dh, window, got.data(), pitch), opaqueMade);
        check(got);
      }
      // More bands than the pool has threads, and a band a row, as well.
      for (int bands : {2, 3, 4, 7, window.h}) {
        SCOPED_TRACE("in " + std::to_string(bands) + " bands");
        std::vector<std::uint8_t> got(static_cast<std::size_t>(pitch) * window.h, 0x5A);
        PictureRows rows(rgba, c.pw);
        EXPECT_EQ(ResampleInBands(rows, part, c.dw, c.dh, window, got.data(), pitch, bands), opaqueMade);
        check(got);
      }
      {
        SCOPED_TRACE("bands asked of rows handed out one at a time: one pass");
        std::vector<std::uint8_t> got(static_cast<std::size_t>(pitch) * window.h, 0x5A);
        CheckedRows rows(rgba, c.pw, part);
        ResampleInBands(rows, part, c.dw, c.dh, window, got.data(), pitch, 4);
        check(got);
      }
    }
}

// One pixel short of opaque anywhere, in a row's first four, its middle or
// its last pixel, in one pass or in any band, and the copy is not opaque.
TEST(Resample, TellsWhetherEveryPixelMadeIsOpaque) {
  struct Shape {
    int pw, ph, dw, dh, bands;
  };
  const Shape shapes[] = {{13, 9, 13, 9, 1}, {13, 9, 31, 20, 1}, {200, 120, 1250, 750, 3}};
  for (const Shape& sh : shapes)
    for (auto [fx, fy] : {std::pair{-1.0, -1.0}, {0.0, 0.0}, {0.3, 0.0}, {0.5, 0.5}, {1.0, 1.0}, {1.0, 0.4}}) {
      Pixels rgba = Picture(sh.pw, sh.ph, 5, true);
      const bool marked = fx >= 0;
      if (marked) {
        const int x = static_cast<int>(fx * (sh.pw - 1)), y = static_cast<int>(fy * (sh.ph - 1));
        rgba[(static_cast<std::size_t>(y) * sh.pw + x) * 4 + 3] = 254;
      }
      SCOPED_TRACE(std::to_string(sh.pw) + "x" + std::to_string(sh.ph) + " to " + std::to_string(sh.dw) + "x" +
                   std::to_string(sh.dh) + (marked ? ", one pixel at " + std::to_string(fx) + "," + std::to_string(fy)
                                                   : ", all opaque"));
      std::vector<std::uint8_t> out(static_cast<std::size_t>(sh.dw) * sh.dh * 4);
      PictureRows rows(rgba, sh.pw);
      EXPECT_EQ(ResampleInBands(rows, {0, 0, sh.pw, sh.ph}, sh.dw, sh.dh, {0, 0, sh.dw, sh.dh}, out.data(), sh.dw * 4,
                                sh.bands),
                !marked);
    }
}

// A picture in memory whose row 50 cannot be had (as when memory runs
// out): the band that meets it fails the call on the caller, after every
// other band has finished, and the pool serves the next call.
class FailingRows final : public RowReader {
 public:
  explicit FailingRows(const Pixels& rgba) : rgba_(rgba) {}
  const std::uint8_t* Row(int y) override {
    if (y == 50) throw std::runtime_error("row 50 lost");
    return &rgba_[static_cast<std::size_t>(y) * 200 * 4];
  }
  bool AnyOrder() const override { return true; }

 private:
  const Pixels& rgba_;
};

TEST(Resample, AFailingBandFailsTheCallAndThePoolGoesOn) {
  const Pixels rgba = Picture(200, 120, 3, false);
  std::vector<std::uint8_t> out(1250u * 750 * 4);
  for (int bands : {1, 3, 9}) {
    SCOPED_TRACE(std::to_string(bands) + " bands");
    FailingRows rows(rgba);
    EXPECT_THROW(ResampleInBands(rows, {0, 0, 200, 120}, 1250, 750, {0, 0, 1250, 750}, out.data(), 1250 * 4, bands),
                 std::runtime_error);
  }
  const auto want = Plain(rgba, 200, {0, 0, 200, 120}, 1250, 750, {0, 0, 1250, 750});
  PictureRows rows(rgba, 200);
  ResampleInBands(rows, {0, 0, 200, 120}, 1250, 750, {0, 0, 1250, 750}, out.data(), 1250 * 4, 3);
  EXPECT_EQ(std::memcmp(out.data(), want.data(), out.size()), 0);
}

// Every case at once through one queue (rows one at a time and pictures in
// memory, which are made in bands), as a scene's first frame makes its
// copies: each job gets its own pass's bytes and opacity. A job that fails
// is said by Wait once the others are made, and the pool serves the next.
TEST(Resample, AQueueOfJobsGivesEachItsOwnBytes) {
  struct Made {
    Pixels rgba;
    SDL_Rect part, window;
    std::vector<std::uint32_t> want;
    std::vector<std::uint8_t> got;
    std::unique_ptr<RowReader> rows;
    ResampleJob job;
  };
  std::vector<std::unique_ptr<Made>> made;
  ResampleQueue queue;
  for (const Case& c : kCases)
    for (bool inMemory : {false, true}) {
      auto m = std::make_unique<Made>();
      m->rgba = Picture(c.pw, c.ph, static_cast<unsigned>(c.pw * 7 + c.ph), false);
      m->part = c.part.w > 0 ? c.part : SDL_Rect{0, 0, c.pw, c.ph};
      m->window = c.window.w > 0 ? c.window : SDL_Rect{0, 0, c.dw, c.dh};
      m->want = Plain(m->rgba, c.pw, m->part, c.dw, c.dh, m->window);
      m->got.assign(static_cast<std::size_t>(m->window.w) * m->window.h * 4, 0x5A);
      if (inMemory)
        m->rows = std::make_unique<PictureRows>(m->rgba, c.pw);
      else
        m->rows = std::make_unique<CheckedRows>(m->rgba, c.pw, m->part);
      m->job = {m->rows.get(), m->part, m->window, c.dw, c.dh, m->got.data(), m->window.w * 4, true};
      queue.Add(m->job);
      made.push_back(std::move(m));
    }
  queue.Wait();
  for (const auto& m : made) {
    EXPECT_EQ(std::memcmp(m->got.data(), m->want.data(), m->got.size()), 0)
        << m->window.w << "x" << m->window.h << (m->rows->AnyOrder() ? " in memory" : " by rows");
    const bool opaque = std::all_of(m->want.begin(), m->want.end(), [](std::uint32_t v) { return v >> 24 == 255; });
    EXPECT_EQ(m->job.opaque, opaque);
  }

  const Pixels rgba = Picture(200, 120, 3, false);
  std::vector<std::uint8_t> lost(1250u * 750 * 4), kept(1250u * 750 * 4);
  FailingRows failing(rgba);
  PictureRows fine(rgba, 200);
  ResampleJob bad{&failing, {0, 0, 200, 120}, {0, 0, 1250, 750}, 1250, 750, lost.data(), 1250 * 4, false};
  ResampleJob good{&fine, {0, 0, 200, 120}, {0, 0, 1250, 750}, 1250, 750, kept.data(), 1250 * 4, false};
  ResampleQueue second;
  second.Add(bad);
  second.Add(good);
  EXPECT_THROW(second.Wait(), std::runtime_error);
  const auto want = Plain(rgba, 200, {0, 0, 200, 120}, 1250, 750, {0, 0, 1250, 750});
  EXPECT_EQ(std::memcmp(kept.data(), want.data(), kept.size()), 0);
  ResampleQueue third;
  std::fill(kept.begin(), kept.end(), 0);
  third.Add(good);
  third.Wait();
  EXPECT_EQ(std::memcmp(kept.data(), want.data(), kept.size()), 0);
}

TEST(Resample, ReadsOnlyTheRowsTheWindowNeeds) {
  const Pixels rgba = Picture(40, 400, 7, false);
  CheckedRows rows(rgba, 40, {0, 0, 40, 400});
  std::vector<std::uint8_t> out(20 * 4 * 10);
  // Rows 100..109 of a 400-row picture drawn 200 rows tall read source rows 200..219 only.
  Resample(rows, {0, 0, 40, 400}, 20, 200, {0, 100, 20, 10}, out.data(), 20 * 4);
  EXPECT_EQ(rows.asked, 20);
}

TEST(Resample, ReadingNamesTheOutputThatReadsASpan) {
  EXPECT_EQ(Reading(100, 50, 10, 12), std::make_pair(5, 6));  // 2:1: source 10,11 make output 5
  EXPECT_EQ(Reading(10, 20, 0, 1), std::make_pair(0, 3));     // growing: the first source pixel reaches three
  const auto none = Reading(100, 50, 200, 210);
  EXPECT_GE(none.first, none.second);
}

}  // namespace
}  // namespace hj::test
