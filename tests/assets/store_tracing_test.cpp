// The tracing pages' pictures against the stroke table they were drawn from: every
// guide lies inside its letter's ink, and each guide picture starts where its stroke
// does and points the way the table goes.
#include <gtest/gtest.h>

#include <cmath>

#include "activities/stroke_guides.h"
#include "core/game_controller.h"
#include "store_files.h"

namespace hj::test::assets {
namespace {

// The letter's fill, and the start dot and arrow of the guide to trace now.
constexpr unsigned char kFill[3] = {0xDC, 0xE8, 0xF5};
constexpr unsigned char kBadge[3] = {0xFF, 0x8A, 0x3D};
constexpr unsigned char kArrow[3] = {0xF2, 0x5C, 0x5C};

bool Is(const Picture& p, int x, int y, const unsigned char (&rgb)[3]) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return false;
  const unsigned char* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
  return px[3] > 240 && std::abs(px[0] - rgb[0]) < 12 && std::abs(px[1] - rgb[1]) < 12 &&
         std::abs(px[2] - rgb[2]) < 12;
}

bool Inked(const Picture& p, int x, int y) {
  return x >= 0 && y >= 0 && x < p.width && y < p.height &&
         p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3] > 128;
}

std::vector<std::string> Letters() { return GameController().arrHijaiyah; }

// Share of the circle of radius r round (cx, cy) in that colour.
double RingShare(const Picture& p, double cx, double cy, double r, const unsigned char (&rgb)[3]) {
  int hit = 0;
  const int n = 72;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    hit += Is(p, static_cast<int>(std::lround(cx + r * std::cos(a))), static_cast<int>(std::lround(cy + r * std::sin(a))),
              rgb);
  }
  return double(hit) / n;
}

TEST(StoreTracing, EveryGuideLiesInsideItsLettersInk) {
  for (const auto& name : Letters()) {
    SCOPED_TRACE(name);
    const Picture letter = ReadPicture(StoreRoot() / ("Tracing/letters/" + name + ".png"));
    ASSERT_TRUE(letter.ok);
    ASSERT_EQ(letter.width, letter.height);
    const auto& strokes = StrokeGuidesOf(name);
    ASSERT_FALSE(strokes.empty());
    const double s = letter.width;
    for (std::size_t k = 0; k < strokes.size(); ++k) {
      const auto& line = strokes[k];
      // Every point well inside the fill, two pixels clear of its rim all round, so it
      // stays inside however small the page draws the letter.
      for (const auto& p : line) {
        const int x = static_cast<int>(std::lround(p.x * s)), y = static_cast<int>(std::lround(p.y * s));
        bool clear = true;
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) clear = clear && Is(letter, x + dx, y + dy, kFill);
        EXPECT_TRUE(clear) << "stroke " << k + 1 << " point " << p.x * 1000 << "," << p.y * 1000;
      }
      // And the line between them on the letter's ink too.
      for (std::size_t i = 1; i < line.size(); ++i) {
        const double len = std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y) * s;
        for (double t = 0; t <= len; t += 2) {
          const double x = (line[i - 1].x + (line[i].x - line[i - 1].x) * t / len) * s;
          const double y = (line[i - 1].y + (line[i].y - line[i - 1].y) * t / len) * s;
          EXPECT_TRUE(Inked(letter, static_cast<int>(x), static_cast<int>(y)))
              << "stroke " << k + 1 << " leaves the letter after point " << i;
        }
      }
    }
  }
}

TEST(StoreTracing, EachGuidePictureStartsAtItsFirstPointAndPointsAlongIt) {
  for (const auto& name : Letters()) {
    const auto& strokes = StrokeGuidesOf(name);
    for (std::size_t k = 0; k < strokes.size(); ++k) {
      const std::string file = name + "_" + std::to_string(k + 1);
      SCOPED_TRACE(file);
      ASSERT_TRUE(ReadPngInfo(StoreRoot() / ("Tracing/guides/" + file + ".png")).ok);
      const Picture now = ReadPicture(StoreRoot() / ("Tracing/guides_now/" + file + ".png"));
      ASSERT_TRUE(now.ok);
      const auto& line = strokes[k];
      const double s = now.width, badge = 0.036 * s;
      const hj::Vector2 first = line.front(), last = line.back();
      // The numbered start dot sits on the first point.
      EXPECT_GT(RingShare(now, first.x * s, first.y * s, badge * 0.8, kBadge), 0.9);
      if (line.size() < 2) continue;
      const double length = std::hypot(last.x - first.x, last.y - first.y) * s;
      if (length > badge * 4) {
        EXPECT_LT(RingShare(now, last.x * s, last.y * s, badge * 0.8, kBadge), 0.5);
      }
      // The arrow is just after the start dot, on the way to the second point.
      double ax = 0, ay = 0;
      int n = 0;
      for (int y = 0; y < now.height; ++y)
        for (int x = 0; x < now.width; ++x)
          if (Is(now, x, y, kArrow)) ax += x, ay += y, ++n;
      ASSERT_GT(n, 20) << "no arrow";
      ax /= n, ay /= n;
      const double fromStart = std::hypot(ax - first.x * s, ay - first.y * s);
      EXPECT_LT(fromStart, badge * 4);
      EXPECT_GT(fromStart, badge);
      double nearest = 1e9;
      std::size_t at = 0;
      for (std::size_t i = 0; i < line.size(); ++i) {
        const double d = std::hypot(ax - line[i].x * s, ay - line[i].y * s);
        if (d < nearest) nearest = d, at = i;
      }
      EXPECT_LT(at, line.size() / 2 + 1) << "the arrow is nearer the end than the start";
    }
  }
}

}  // namespace
}  // namespace hj::test::assets
