// The canvas paints again only what changed, and a partial redraw gives
// exactly the pixels of a full one.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "backends/sdl/canvas.h"

namespace hj::test {
namespace {

// A picture with transparent corners, soft edges and a pattern, so a pixel
// shifted by one or sampled differently shows.
std::shared_ptr<Texture> Pattern(int w, int h, unsigned seed) {
  ImageData::Pixels rgba(static_cast<std::size_t>(w) * h * 4);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>((x * 37 + y * 11 + seed) & 255);
      p[1] = static_cast<std::uint8_t>((x * 5 + y * 53) & 255);
      p[2] = static_cast<std::uint8_t>(rng() & 255);
      bool corner = (x < w / 5 || x >= w - w / 5) && (y < h / 5 || y >= h - h / 5);
      p[3] = corner ? 0 : (x % 7 == 0 ? 128 : 255);
    }
  return std::make_shared<Texture>("test/pattern" + std::to_string(seed),
                                   std::make_shared<const ImageData>(w, h, std::move(rgba)));
}

struct Scene {
  std::vector<std::shared_ptr<Texture>> pictures{Pattern(40, 30, 1), Pattern(64, 64, 2), Pattern(13, 29, 3)};
  DrawList list;
};

// One random command of any kind, mostly on screen, some clipped or
// partly outside.
DrawCommand RandomCommand(std::mt19937& rng, const Scene& s, int w, int h) {
  std::uniform_real_distribution<float> X(-30.0f, w + 10.0f), Y(-30.0f, h + 10.0f), S(4.0f, 160.0f), U(0, 1);
  DrawCommand c;
  c.kind = static_cast<DrawCommand::Kind>(rng() % 3);
  c.dst = {X(rng), Y(rng), S(rng), S(rng)};
  c.color = {U(rng), U(rng), U(rng), rng() % 3 == 0 ? U(rng) : 1.0f};
  if (rng() % 4 == 0) c.clip = {X(rng), Y(rng), S(rng) * 2, S(rng) * 2};
  switch (c.kind) {
    case DrawCommand::Kind::Image: {
      c.texture = s.pictures[rng() % s.pictures.size()];
      int kind = static_cast<int>(rng() % 5);
      if (kind == 1) c.dst = {c.dst.x, c.dst.y, static_cast<float>(c.texture->width()), static_cast<float>(c.texture->height())};
      if (kind == 2) c.src = {2.3f, 1.7f, c.texture->width() / 2.0f, c.texture->height() / 2.0f};  // a framed picture's piece
      if (kind == 3) c.rotation = U(rng) * 360.0f - 180.0f;
      c.flipX = rng() % 5 == 0;
      c.flipY = rng() % 7 == 0;
      break;
    }
    case DrawCommand::Kind::Text:
      c.text = rng() % 2 ? "Dibaca: \xE1\xB8\xA5" "a" : "Ketuk awan untuk menyembunyikannya";
      c.fontSize = 10.0f + U(rng) * 30.0f;
      c.align = static_cast<int>(rng() % 3) - 1;
      c.wrap = rng() % 2;
      c.bold = rng() % 3 == 0;
      break;
    case DrawCommand::Kind::Rect: break;
  }
  return c;
}

// A few commands changed as a running scene changes them: a drift, a new
// colour, one added or taken away, a picture's pixels applied.
void Step(std::mt19937& rng, Scene& s, int w, int h) {
  std::uniform_real_distribution<float> D(-3.0f, 3.0f), U(0, 1);
  auto& cmds = s.list.commands;
  for (int k = 0; k < 3 && !cmds.empty(); ++k) {
    auto& c = cmds[rng() % cmds.size()];
    switch (rng() % 6) {
      case 0: c.dst.x += D(rng); c.dst.y += D(rng) * 0.37f; break;
      case 1: c.color.a = U(rng); break;
      case 2: c.rotation += D(rng) * 10; break;
      case 3: if (c.kind == DrawCommand::Kind::Text) c.text += "a"; else c.dst.width += D(rng); break;
      case 4: c = RandomCommand(rng, s, w, h); break;
      case 5: {
        auto& t = *s.pictures[rng() % s.pictures.size()];
        t.SetPixel(static_cast<int>(rng() % t.width()), static_cast<int>(rng() % t.height()), {1, 0, 0, 1});
        t.Apply();
        break;
      }
    }
  }
  if (rng() % 5 == 0) cmds.push_back(RandomCommand(rng, s, w, h));
  if (rng() % 7 == 0 && !cmds.empty()) cmds.erase(cmds.begin() + static_cast<std::ptrdiff_t>(rng() % cmds.size()));
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b, std::string& where) {
  for (int y = 0; y < a->h; ++y) {
    const auto* ra = static_cast<const Uint32*>(a->pixels) + y * (a->pitch / 4);
    const auto* rb = static_cast<const Uint32*>(b->pixels) + y * (b->pitch / 4);
    for (int x = 0; x < a->w; ++x)
      if (ra[x] != rb[x]) {
        where = "first difference at " + std::to_string(x) + "," + std::to_string(y);
        return false;
      }
  }
  return true;
}

long Area(const std::vector<SDL_Rect>& rs) {
  long a = 0;
  for (const auto& r : rs) a += static_cast<long>(r.w) * r.h;
  return a;
}

TEST(CanvasRedraw, PartialRedrawEqualsFullRedrawByteForByte) {
  constexpr int w = 320, h = 200;
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    std::mt19937 rng(seed);
    Scene s;
    s.list.clearColor = {0.8f, 0.9f, 1.0f, 1};
    for (int i = 0; i < 24; ++i) s.list.commands.push_back(RandomCommand(rng, s, w, h));
    SoftwareCanvas partial(w, h), full(w, h);
    long painted = 0;
    for (int frame = 0; frame < 60; ++frame) {
      partial.Draw(s.list);
      full.Invalidate();
      full.Draw(s.list);
      std::string where;
      ASSERT_TRUE(SamePixels(partial.surface(), full.surface(), where))
          << "seed " << seed << ", frame " << frame << ": " << where;
      // And both as a canvas that has cached nothing (copies updated in
      // place from an earlier version of a picture are what a new one makes).
      SoftwareCanvas fresh(w, h);
      fresh.Draw(s.list);
      ASSERT_TRUE(SamePixels(partial.surface(), fresh.surface(), where))
          << "seed " << seed << ", frame " << frame << ", against a fresh canvas: " << where;
      if (frame > 0) painted += Area(partial.changed());
      Step(rng, s, w, h);
    }
    // Small changes repaint a part of the screen, not all of it each frame.
    EXPECT_LT(painted, 59L * w * h * 3 / 4) << "seed " << seed;
  }
}

TEST(CanvasRedraw, AnUnchangedListPaintsNothingAndAMoveOnlyItsRectangles) {
  SoftwareCanvas canvas(400, 300);
  DrawList list;
  list.clearColor = {1, 1, 1, 1};
  auto picture = Pattern(40, 30, 7);
  DrawCommand still;
  still.texture = picture;
  still.dst = {300, 200, 80, 60};
  DrawCommand moving;
  moving.kind = DrawCommand::Kind::Rect;
  moving.dst = {10, 10, 20, 20};
  moving.color = {1, 0, 0, 1};
  list.commands = {still, moving};

  canvas.Draw(list);
  ASSERT_EQ(canvas.changed().size(), 1u);
  EXPECT_EQ(Area(canvas.changed()), 400L * 300);  // the first frame is all new

  canvas.Draw(list);
  EXPECT_TRUE(canvas.changed().empty());

  // Less than half a pixel: the same pixels, nothing to paint.
  list.commands[1].dst.x += 0.3f;
  canvas.Draw(list);
  EXPECT_TRUE(canvas.changed().empty());

  list.commands[1].dst.x = 15;
  canvas.Draw(list);
  ASSERT_EQ(canvas.changed().size(), 1u);
  const SDL_Rect& r = canvas.changed()[0];
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.y, 10);
  EXPECT_EQ(r.w, 25);
  EXPECT_EQ(r.h, 20);

  // New pixels of the same texture (a colouring page) are a change, of the
  // screen pixels that read them: the corner texel of a picture drawn at
  // twice its size reaches three pixels across and down.
  picture->SetPixel(0, 0, {0, 0, 0, 1});
  picture->Apply();
  canvas.Draw(list);
  ASSERT_EQ(canvas.changed().size(), 1u);
  EXPECT_EQ(canvas.changed()[0].x, 300);
  EXPECT_EQ(canvas.changed()[0].y, 200);
  EXPECT_EQ(canvas.changed()[0].w, 3);
  EXPECT_EQ(canvas.changed()[0].h, 3);
  // Two writes applied before a frame is drawn: the whole picture again.
  picture->SetPixel(39, 29, {0, 0, 0, 1});
  picture->Apply();
  picture->SetPixel(20, 15, {0, 0, 0, 1});
  picture->Apply();
  canvas.Draw(list);
  ASSERT_EQ(canvas.changed().size(), 1u);
  EXPECT_EQ(canvas.changed()[0].w, 80);

  // A new clear colour or a new size repaints everything.
  list.clearColor = {0, 0, 1, 1};
  canvas.Draw(list);
  EXPECT_EQ(Area(canvas.changed()), 400L * 300);
  canvas.Resize(200, 100);
  canvas.Draw(list);
  EXPECT_EQ(Area(canvas.changed()), 200L * 100);
}

TEST(CanvasRedraw, MergeRectsJoinsNeighboursAndKeepsDistantOnesApart) {
  struct Case {
    const char* what;
    std::vector<SDL_Rect> in;
    std::size_t count;
  };
  const Case cases[] = {
      {"empty ones go", {{0, 0, 0, 5}, {3, 3, 5, 0}}, 0},
      {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, 1},
      {"a drift: old and new place", {{100, 100, 80, 40}, {101, 100, 80, 40}}, 1},
      {"far apart", {{0, 0, 10, 10}, {500, 400, 10, 10}}, 2},
      {"many scattered ones become one box", {}, 1},
  };
  for (const auto& c : cases) {
    std::vector<SDL_Rect> rects = c.in;
    if (rects.empty() && std::strstr(c.what, "many"))
      for (int i = 0; i < 40; ++i) rects.push_back({(i % 8) * 300, (i / 8) * 300, 40, 40});
    std::vector<SDL_Rect> before = rects;
    MergeRects(rects);
    EXPECT_EQ(rects.size(), c.count) << c.what;
    // Every input pixel is still covered.
    for (const auto& r : before) {
      if (r.w <= 0 || r.h <= 0) continue;
      bool covered = false;
      for (const auto& m : rects) {
        SDL_Rect i;
        covered |= SDL_IntersectRect(&r, &m, &i) && SDL_RectEquals(&i, &r);
      }
      EXPECT_TRUE(covered) << c.what;
    }
  }
}

TEST(CanvasStretch, APictureFarPastTheEdgesCostsWhatShowsAndKeepsItsPixels) {
  // The same picture at the same size and place relative to it, once wholly
  // on a large surface and once on a small one that shows a part of it.
  auto picture = Pattern(37, 23, 9);
  auto draw = [&](SoftwareCanvas& canvas, float x, float y) {
    DrawList l;
    l.clearColor = {0, 0, 0, 1};
    DrawCommand c;
    c.kind = DrawCommand::Kind::Image;
    c.texture = picture;
    c.dst = {x, y, 900, 700};
    l.commands.push_back(c);
    canvas.Draw(l);
  };
  SoftwareCanvas whole(900, 700), part(120, 80);
  draw(whole, 0, 0);
  draw(part, -400, -300);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) {
      const auto* a = static_cast<const Uint32*>(whole.surface()->pixels) + (y + 300) * (whole.surface()->pitch / 4);
      const auto* b = static_cast<const Uint32*>(part.surface()->pixels) + y * (part.surface()->pitch / 4);
      ASSERT_EQ(a[x + 400], b[x]) << "at " << x << "," << y;
    }
  // Only the shown window was resampled and kept.
  EXPECT_LE(part.cachedPictureBytes(), 120u * 80 * 4);
  // Moved by a pixel, it is still the same pixels shifted.
  draw(part, -401, -300);
  const auto* b = static_cast<const Uint32*>(part.surface()->pixels) + 10 * (part.surface()->pitch / 4);
  const auto* a = static_cast<const Uint32*>(whole.surface()->pixels) + 310 * (whole.surface()->pitch / 4);
  for (int x = 0; x < 120; ++x) ASSERT_EQ(a[x + 401], b[x]) << "at " << x;
}

}  // namespace
}  // namespace hj::test
