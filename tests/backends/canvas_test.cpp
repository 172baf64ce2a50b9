// The canvas paints again only what changed, and a partial redraw gives
// exactly the pixels of a full one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>

#include "backends/sdl/canvas.h"
#include "backends/sdl/resample.h"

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

TEST(CanvasRedraw, UnderAnOpaqueCopyNothingNeedsPaintingAndThePixelsStayTheSame) {
  // Things moving under a picture laid over them, and above it: where the
  // picture writes every pixel (opaque, not faded, upright), what lies
  // beneath is left unpainted; where it does not, beneath shows through as
  // a canvas that cached nothing paints it.
  constexpr int w = 200, h = 120;
  auto opaque = [](int pw, int ph, unsigned seed) {
    ImageData::Pixels rgba = *Pattern(pw, ph, seed)->data()->pixels();
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return std::make_shared<Texture>("test/opaque" + std::to_string(seed),
                                     std::make_shared<const ImageData>(pw, ph, std::move(rgba)));
  };
  struct Case {
    const char* what;
    std::shared_ptr<Texture> picture;
    Rect dst;
    Color color{1, 1, 1, 1};
    float rotation = 0;
    bool flip = false, multiply = false;
  };
  const Rect whole{0, 0, w, h}, past{-20, -10, w + 40, h + 20};
  const Case cases[] = {
      {"at its own size", opaque(w, h, 11), whole},
      {"stretched past the edges", opaque(50, 30, 12), past},
      {"tinted", opaque(50, 30, 13), past, {0.5f, 0.8f, 1, 1}},
      {"of one colour (a fill)", std::make_shared<Texture>(4, 4, Color{0.2f, 0.6f, 0.3f, 1}), past},
      {"over the left half", opaque(50, 30, 14), {0, 0, w / 2.0f, h}},
      {"faded", opaque(50, 30, 15), past, {1, 1, 1, 0.7f}},
      {"of one colour, translucent", std::make_shared<Texture>(4, 4, Color{0.2f, 0.6f, 0.3f, 0.5f}), past},
      {"turned a little", opaque(50, 30, 16), past, {1, 1, 1, 1}, 3},
      {"flipped", opaque(50, 30, 17), whole, {1, 1, 1, 1}, 0, true},
      {"multiplied", opaque(50, 30, 18), past, {1, 1, 1, 1}, 0, false, true},
      {"with transparent corners", Pattern(50, 30, 19), past},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Scene s;
    s.list.clearColor = {0.8f, 0.9f, 1.0f, 1};
    DrawCommand under;
    under.kind = DrawCommand::Kind::Image;
    under.texture = s.pictures[0];
    under.dst = {10, 10, 60, 45};
    DrawCommand rect;
    rect.kind = DrawCommand::Kind::Rect;
    rect.dst = {120, 50, 40, 40};
    rect.color = {0.9f, 0.1f, 0.1f, 1};
    DrawCommand cover;
    cover.kind = DrawCommand::Kind::Image;
    cover.texture = k.picture;
    cover.dst = k.dst;
    cover.color = k.color;
    cover.rotation = k.rotation;
    cover.flipX = k.flip;
    cover.multiply = k.multiply;
    DrawCommand above;
    above.kind = DrawCommand::Kind::Text;
    above.text = "Huruf";
    above.fontSize = 18;
    above.dst = {30, 70, 80, 30};
    s.list.commands = {under, rect, cover, above};
    SoftwareCanvas partial(w, h), full(w, h);
    for (int frame = 0; frame < 8; ++frame) {
      partial.Draw(s.list);
      full.Invalidate();
      full.Draw(s.list);
      SoftwareCanvas fresh(w, h);
      fresh.Draw(s.list);
      std::string where;
      ASSERT_TRUE(SamePixels(partial.surface(), fresh.surface(), where)) << "frame " << frame << ": " << where;
      ASSERT_TRUE(SamePixels(full.surface(), fresh.surface(), where)) << "frame " << frame << ", all painted: " << where;
      auto& c = s.list.commands;
      c[0].dst.x += 7;
      c[1].dst.y -= 5;
      c[1].color.g += 0.1f;
      c[3].dst.x += 9;
    }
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

TEST(CanvasStretch, APartOfOneColourPaintsWhatItsResampledCopyWould) {
  // A 128x128 picture of varied pixels with a one-colour part in it (as a
  // framed panel's middle), stretched over a patterned background: painted
  // as a fill, it must give the bytes of the old way, the part resampled to
  // its drawn size and copied with the command's colour as SDL copies it.
  struct Case {
    std::array<std::uint8_t, 4> part;  // RGBA of every pixel of the part
    Color color;
    SDL_Rect src, dst;
  };
  const SDL_Rect slice{60, 60, 8, 8}, shrunk{16, 16, 64, 64};
  const SDL_Rect far{-900, -500, 2400, 1400}, near{30, 20, 170, 90}, small{11, 7, 23, 31};
  const Case cases[] = {
      {{255, 255, 255, 255}, {0.05f, 0.08f, 0.15f, 0.6f}, slice, far},  // the dimming layer
      {{255, 253, 246, 255}, {1, 1, 1, 1}, slice, near},               // an opaque middle: copied
      {{255, 253, 246, 255}, {0.5f, 0.7f, 1, 1}, slice, near},         // tinted, still copied
      {{255, 253, 246, 255}, {1, 1, 1, 0.45f}, slice, far},            // faded
      {{200, 40, 10, 80}, {0.9f, 0.2f, 0.6f, 1}, slice, near},         // translucent, tinted
      {{200, 40, 10, 80}, {1, 1, 1, 0.3f}, shrunk, small},             // translucent, faded, shrunk
      {{200, 40, 10, 80}, {1, 1, 1, 1}, slice, near},                  // no fill matches: its copy is drawn
      {{0, 0, 0, 1}, {1, 0.5f, 0.25f, 0.8f}, slice, far},              // nearly transparent
      {{90, 30, 220, 0}, {0.3f, 0.3f, 0.3f, 0.9f}, slice, near},       // transparent: nothing to paint
  };
  constexpr int W = 240, H = 150;
  auto background = Pattern(W, H, 5);
  auto to8 = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "part " << int(k.part[0]) << "," << int(k.part[1]) << "," << int(k.part[2]) << ","
                                    << int(k.part[3]) << " colour " << k.color.r << "," << k.color.g << ","
                                    << k.color.b << "," << k.color.a << " to " << k.dst.w << "x" << k.dst.h);
    ImageData::Pixels rgba = *Pattern(128, 128, 7)->data()->pixels();
    for (int y = k.src.y; y < k.src.y + k.src.h; ++y)
      for (int x = k.src.x; x < k.src.x + k.src.w; ++x)
        std::copy(k.part.begin(), k.part.end(), rgba.begin() + (static_cast<std::ptrdiff_t>(y) * 128 + x) * 4);
    const ImageData::Pixels pixels = rgba;
    auto picture = std::make_shared<Texture>("test/framed", std::make_shared<const ImageData>(128, 128, std::move(rgba)));
    DrawList list;
    list.clearColor = {0.2f, 0.4f, 0.1f, 1};
    DrawCommand under;
    under.kind = DrawCommand::Kind::Image;
    under.texture = background;
    under.dst = {0, 0, W, H};
    list.commands.push_back(under);
    SoftwareCanvas before(W, H);
    before.Draw(list);
    DrawCommand c;
    c.kind = DrawCommand::Kind::Image;
    c.texture = picture;
    c.src = {float(k.src.x), float(k.src.y), float(k.src.w), float(k.src.h)};
    c.dst = {float(k.dst.x), float(k.dst.y), float(k.dst.w), float(k.dst.h)};
    c.color = k.color;
    list.commands.push_back(c);
    SoftwareCanvas canvas(W, H);
    canvas.Draw(list);
    EXPECT_LE(canvas.cachedPictureBytes(), std::size_t{W} * H * 4 + std::size_t{128} * 128 * 4);

    // The old way, on the background alone: the part resampled to the window
    // of its drawn size on the surface, then copied as the canvas copies.
    const SDL_Rect screen{0, 0, W, H};
    SDL_Rect on;
    ASSERT_TRUE(SDL_IntersectRect(&k.dst, &screen, &on));
    const SDL_Rect window{on.x - k.dst.x, on.y - k.dst.y, on.w, on.h};
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(on.w) * on.h * 4);
    PictureRows rows(pixels, 128);
    Resample(rows, k.src, k.dst.w, k.dst.h, window, copy.data(), on.w * 4);
    bool opaque = true;
    for (std::size_t i = 3; i < copy.size(); i += 4) opaque = opaque && copy[i] == 255;
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> r(SDL_CreateSoftwareRenderer(before.surface()),
                                                             SDL_DestroyRenderer);
    ASSERT_TRUE(r);
    std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> t(
        SDL_CreateTexture(r.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, on.w, on.h), SDL_DestroyTexture);
    ASSERT_TRUE(t);
    SDL_UpdateTexture(t.get(), nullptr, copy.data(), on.w * 4);
    SDL_SetTextureColorMod(t.get(), to8(k.color.r), to8(k.color.g), to8(k.color.b));
    SDL_SetTextureAlphaMod(t.get(), to8(k.color.a));
    SDL_SetTextureBlendMode(t.get(), opaque && to8(k.color.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(r.get(), t.get(), nullptr, &on);
    SDL_RenderFlush(r.get());
    std::string where;
    EXPECT_TRUE(SamePixels(canvas.surface(), before.surface(), where)) << where;
  }
}

// An opaque picture of varied pixels, as the store gives a file's: decoded
// when asked (counted) and kept until the device says it holds what it
// needs (then only whoever asked holds them).
struct File {
  std::shared_ptr<const ImageData::Pixels> kept;
  int decodes = 0;
};
// Its header says whether it is opaque. Held: its pixels are held from the
// start (drawn in code), and nothing is known of them beforehand.
std::shared_ptr<Texture> OpaqueFile(int w, int h, unsigned seed, File& file, std::uint8_t alphaAt00 = 255,
                                    bool held = false) {
  ImageData::Pixels rgba(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>((i * 31 + seed * 7 + i / 97) & 255);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  rgba[3] = alphaAt00;
  const std::string name = "test/background" + std::to_string(seed);
  if (held) return std::make_shared<Texture>(name, std::make_shared<const ImageData>(w, h, std::move(rgba)));
  auto data = std::make_shared<ImageData>(
      w, h, nullptr,
      [&file, rgba] {
        ++file.decodes;
        return file.kept = std::make_shared<const ImageData::Pixels>(rgba);
      },
      ImageData::OpenRows{}, [&file] { file.kept.reset(); });
  data->knownOpaque = alphaAt00 == 255;
  return std::make_shared<Texture>(name, std::shared_ptr<const ImageData>(std::move(data)));
}

TEST(CanvasStretch, ABackgroundManyTimesItsFileOnTheScreenIsHeldAsItsPixelsAndPaintsAsItsCopy) {
  // A background of 40x30 pixels over all of a 320x200 screen and past its
  // edges (its copy would be 53 times its pixels), a translucent panel
  // moving over it, then another scene's background, then back.
  constexpr int w = 320, h = 200;
  File file, otherFile;
  auto background = OpaqueFile(40, 30, 1, file), other = OpaqueFile(40, 30, 2, otherFile);
  const Rect dst{-20, -10, 360, 220};
  // The old way: its copy, resampled once at the drawn size (the screen's
  // window of it), copied onto the screen at its own size.
  auto copyOf = [&](const std::shared_ptr<Texture>& t) {
    const auto rgba = t->data()->pixels();
    std::vector<std::uint8_t> argb(static_cast<std::size_t>(w) * h * 4);
    PictureRows rows(*rgba, 40);
    EXPECT_TRUE(Resample(rows, {0, 0, 40, 30}, 360, 220, {20, 10, w, h}, argb.data(), w * 4));
    ImageData::Pixels back(argb.size());  // ARGB8888's bytes (B, G, R, A) as RGBA
    for (std::size_t i = 0; i < argb.size(); i += 4) {
      back[i] = argb[i + 2], back[i + 1] = argb[i + 1], back[i + 2] = argb[i];
      back[i + 3] = argb[i + 3];
    }
    return std::make_shared<Texture>("test/copy", std::make_shared<const ImageData>(w, h, std::move(back)));
  };
  const auto oldBackground = copyOf(background), oldOther = copyOf(other);
  file = {}, otherFile = {};
  auto list = [&](const std::shared_ptr<Texture>& t, bool asCopy, float panelX) {
    DrawList l;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Image;
    c.texture = t;
    c.dst = asCopy ? Rect{0, 0, w, h} : dst;
    l.commands.push_back(c);
    c.texture = Pattern(13, 29, 3);
    c.dst = {panelX, 40, 90, 120};
    c.color = {1, 1, 1, 0.7f};
    l.commands.push_back(c);
    return l;
  };
  SoftwareCanvas canvas(w, h), old(w, h);
  auto frame = [&](const std::shared_ptr<Texture>& t, const std::shared_ptr<Texture>& copy, float panelX) {
    canvas.Draw(list(t, false, panelX));
    old.Draw(list(copy, true, panelX));
    std::string where;
    EXPECT_TRUE(SamePixels(canvas.surface(), old.surface(), where)) << "panel at " << panelX << ": " << where;
  };
  for (int x = 0; x < 60; x += 7) frame(background, oldBackground, static_cast<float>(x));
  // Held: its pixels and the panel's small copy, no copy of the screen's size.
  EXPECT_EQ(canvas.cachedPictures(), 2u);
  EXPECT_FALSE(file.kept) << "the store keeps its pixels beside the canvas";
  EXPECT_LT(canvas.cachedPictureBytes(), 40u * 30 * 4 + 90 * 120 * 4 + 1);
  frame(other, oldOther, 60);
  frame(background, oldBackground, 60);
  frame(background, oldBackground, 200);
  // Back to the first scene: served from its held pixels, not decoded again.
  EXPECT_EQ(file.decodes, 1);
  EXPECT_EQ(otherFile.decodes, 1);
  EXPECT_EQ(canvas.cachedPictures(), 3u);

  // Where its copy is what paints it, one is made as before.
  struct Case {
    const char* what;
    int sw, sh;
    std::uint8_t alpha;
    float fade;
    bool held;
    int decodes;  // once, for its copy
  };
  for (const Case k : {Case{"faded", 40, 30, 255, 0.5f, false, 1}, Case{"with a pixel not opaque", 40, 30, 254, 1, false, 1},
                       Case{"held, with a pixel not opaque", 40, 30, 254, 1, true, 0},
                       Case{"on a screen not twice its pixels", 300, 180, 255, 1, false, 1}}) {
    SCOPED_TRACE(k.what);
    File f;
    auto t = OpaqueFile(k.sw, k.sh, 3, f, k.alpha, k.held);
    SoftwareCanvas c(w, h);
    DrawList l;
    l.commands.resize(1);
    l.commands[0].kind = DrawCommand::Kind::Image;
    l.commands[0].texture = t;
    l.commands[0].dst = {0, 0, w, h};
    l.commands[0].color = {1, 1, 1, k.fade};
    c.Draw(l);
    EXPECT_EQ(c.cachedPictureBytes(), static_cast<std::size_t>(w) * h * 4);
    EXPECT_EQ(f.decodes, k.decodes);
  }
}

}  // namespace
}  // namespace hj::test
