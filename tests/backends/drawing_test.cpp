// The shared software canvas: text (UTF-8, size, colour, alignment,
// wrapping), pictures that keep their aspect, and writable textures that
// show their changes at once.
#include <gtest/gtest.h>

#include <climits>

#include "backends/sdl/canvas.h"
#include "engine/keyboard_focus.h"
#include "engine/layout.h"
#include "platform/drawable.h"
#include "platform/gui.h"
#include "platform/gui_grid.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

struct Box {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;  // inclusive
  long count = 0;
  double sumX = 0;
  bool empty() const { return count == 0; }
  double centreX() const { return sumX / count; }
};

Uint32 At(SDL_Surface* s, int x, int y) {
  return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

// A picture of one colour but for its top left pixel, so that stretched it
// is resampled and kept at its drawn size (one colour alone is a fill).
std::shared_ptr<Texture> NearlyOneColour(int w, int h, Color c) {
  auto t = std::make_shared<Texture>(w, h, c);
  t->SetPixel(0, 0, {1 - c.r, 1 - c.g, 1 - c.b, 1});
  t->Apply();
  return t;
}

// Pixels matching a test, and where they lie.
template <class F>
Box Find(SDL_Surface* s, F match) {
  Box b;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      Uint32 p = At(s, x, y);
      int r = (p >> 16) & 255, g = (p >> 8) & 255, bl = p & 255;
      if (!match(r, g, bl)) continue;
      b.x0 = std::min(b.x0, x);
      b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x);
      b.y1 = std::max(b.y1, y);
      ++b.count;
      b.sumX += x;
    }
  return b;
}

bool Dark(int r, int g, int b) { return r + g + b < 200; }

DrawList TextList(const std::string& text, float size, Rect box, int align = 0, bool wrap = true,
                  Color color = {0, 0, 0, 1}) {
  DrawList l;
  l.clearColor = {1, 1, 1, 1};
  DrawCommand c;
  c.kind = DrawCommand::Kind::Text;
  c.text = text;
  c.fontSize = size;
  c.dst = box;
  c.align = align;
  c.wrap = wrap;
  c.color = color;
  l.commands.push_back(c);
  return l;
}

TEST(Canvas, TextShowsTheDotBelowH) {
  SoftwareCanvas canvas(300, 200);
  ASSERT_TRUE(canvas.text().available()) << "the Andika font is missing";
  canvas.Draw(TextList("ha", 100, {0, 0, 300, 200}));
  Box plain = Find(canvas.surface(), Dark);
  canvas.Draw(TextList("\xE1\xB8\xA5" "a", 100, {0, 0, 300, 200}));  // "ḥa"
  Box dotted = Find(canvas.surface(), Dark);
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(dotted.empty());
  // Same letters, plus a dot under the h: lower, and under its left half.
  EXPECT_GT(dotted.y1, plain.y1 + 8);
  const Box& dot = dotted;
  long below = 0;
  double belowX = 0;
  for (int y = plain.y1 + 4; y <= dotted.y1; ++y)
    for (int x = 0; x < 300; ++x)
      if (Uint32 p = At(canvas.surface(), x, y); Dark((p >> 16) & 255, (p >> 8) & 255, p & 255)) {
        ++below;
        belowX += x;
      }
  ASSERT_GT(below, 20);
  EXPECT_LT(belowX / below, (dot.x0 + dot.x1) / 2.0) << "the dot sits under the h, not the a";
}

TEST(Canvas, TextAlignsLeftCentreRight) {
  SoftwareCanvas canvas(600, 100);
  struct Row {
    int align;
    double lo, hi;  // where the ink's centre must fall
  } rows[] = {{-1, 0, 150}, {0, 250, 350}, {1, 450, 600}};
  for (const auto& r : rows) {
    canvas.Draw(TextList("Baca", 40, {0, 0, 600, 100}, r.align));
    Box ink = Find(canvas.surface(), Dark);
    ASSERT_FALSE(ink.empty());
    EXPECT_GT(ink.centreX(), r.lo) << "align " << r.align;
    EXPECT_LT(ink.centreX(), r.hi) << "align " << r.align;
  }
}

TEST(Canvas, TextWrapsInsideItsWidthOnlyWhenAsked) {
  SoftwareCanvas canvas(400, 300);
  const std::string text = "satu dua tiga empat lima enam";
  canvas.Draw(TextList(text, 30, {0, 0, 140, 300}, -1, true));
  Box wrapped = Find(canvas.surface(), Dark);
  canvas.Draw(TextList(text, 30, {0, 0, 140, 300}, -1, false));
  Box line = Find(canvas.surface(), Dark);
  EXPECT_LE(wrapped.x1, 140);
  EXPECT_GT(wrapped.y1 - wrapped.y0, 3 * 30);  // several lines
  EXPECT_LT(line.y1 - line.y0, 45);            // one line, running past the box
  EXPECT_GT(line.x1, 300);
}

TEST(Canvas, TextTakesItsSizeAndColour) {
  SoftwareCanvas canvas(400, 200);
  canvas.Draw(TextList("H", 40, {0, 0, 400, 200}, 0, false, {0.8f, 0, 0, 1}));
  Box small = Find(canvas.surface(), [](int r, int g, int b) { return r > 150 && g < 80 && b < 80; });
  canvas.Draw(TextList("H", 80, {0, 0, 400, 200}, 0, false, {0.8f, 0, 0, 1}));
  Box big = Find(canvas.surface(), [](int r, int g, int b) { return r > 150 && g < 80 && b < 80; });
  ASSERT_FALSE(small.empty());
  EXPECT_NEAR(static_cast<double>(big.y1 - big.y0) / (small.y1 - small.y0), 2.0, 0.15);
}

// A world with a camera (10 units tall) and nothing else.
struct Scene {
  explicit Scene(int w = 800, int h = 480) : tw(w, h) {
    auto* cam = tw.world().CreateObject("Camera");
    cam->SetPosition({0, 0, -10});
    auto c = std::make_shared<Camera>();
    c->backgroundColor = {1, 1, 1, 1};
    cam->Add(c);
  }
  SDL_Surface* shot() { return tw.device().canvas().surface(); }
  TestWorld tw;
};

TEST(Canvas, ImagesKeepTheirAspectAtEveryScreenShape) {
  struct Screen {
    int w, h;
  } screens[] = {{800, 480}, {1024, 768}, {2340, 1080}};
  for (auto [w, h] : screens) {
    Scene s(w, h);
    auto* o = s.tw.world().CreateObject("Wide");
    auto rt = std::make_shared<InterfaceRect>();
    rt->size = {100, 100};
    o->Add(rt);
    auto img = std::make_shared<Image>();
    img->sprite = std::make_shared<Sprite>(std::make_shared<Texture>(40, 20, Color{1, 0, 0, 1}));
    o->Add(img);
    s.tw.Frames(1);
    Box red = Find(s.shot(), [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; });
    float k = UiScale(w, h);
    EXPECT_NEAR(red.x1 - red.x0 + 1, 100 * k, 1.5) << w << "x" << h;
    EXPECT_NEAR(red.y1 - red.y0 + 1, 50 * k, 1.5) << w << "x" << h;
    EXPECT_NEAR((red.x0 + red.x1) / 2.0, w / 2.0, 1.5);
    EXPECT_NEAR((red.y0 + red.y1) / 2.0, h / 2.0, 1.5);
  }
}

TEST(Canvas, FramesKeepTheirShape) {
  // A sliced pill shorter than its two corners shrinks them alike both ways
  // (round ends, not squashed ones); a tall enough frame keeps them whole.
  struct Case {
    Vector2 size;
    float corner;  // the drawn corner's side at 800 x 480
  } cases[] = {{{184, 48}, 24}, {{200, 200}, 64}, {{100, 300}, 50}};
  for (const auto& c : cases) {
    Scene s;
    auto* o = s.tw.world().CreateObject("Pill");
    auto rt = std::make_shared<InterfaceRect>();
    rt->size = c.size;
    o->Add(rt);
    auto img = std::make_shared<Image>();
    img->sprite = std::make_shared<Sprite>(std::make_shared<Texture>(256, 256, Color{1, 0, 0, 1}));
    img->keepAspect = false;
    img->slice = 64;
    o->Add(img);
    s.tw.Frames(1);
    const auto& commands = s.tw.world().lastDrawList().commands;
    ASSERT_GE(commands.size(), 4u);
    const Rect& corner = commands[0].dst;  // the top-left piece
    EXPECT_NEAR(corner.width, c.corner, 0.01f) << c.size.x << "x" << c.size.y;
    EXPECT_NEAR(corner.height, c.corner, 0.01f) << c.size.x << "x" << c.size.y;
  }

  // A GUI style with keepAspect draws its square frame square inside a wide
  // button, which still takes the touch over its whole rectangle.
  for (bool keep : {false, true}) {
    Scene s(2340, 1080);
    auto* o = s.tw.world().CreateObject("Grid");
    auto grid = std::make_shared<GuiButtonGrid>();
    grid->pictures = {"Pictures/none/here"};  // no picture: the frame alone
    grid->columns = 1;
    grid->anchor = {0, 0};
    grid->position = {0, 0};
    grid->size = {100, 80};
    grid->cellSize = {100, 80};
    auto skin = std::make_shared<GuiSkin>();
    GuiStyle style;
    style.name = "button";
    style.normal = std::make_shared<Texture>(64, 64, Color{0, 1, 0, 1});
    style.keepAspect = keep;
    skin->styles.push_back(style);
    grid->skin = skin;
    o->Add(grid);
    s.tw.Frames(2);
    ASSERT_EQ(s.tw.world().lastGuiButtons().size(), 1u);
    const Rect touch = s.tw.world().lastGuiButtons()[0].rect;
    EXPECT_NEAR(touch.width, 225, 0.01f);
    EXPECT_NEAR(touch.height, 180, 0.01f);
    Box frame = Find(s.shot(), [](int r, int g, int b) { return g > 200 && r < 60 && b < 60; });
    ASSERT_FALSE(frame.empty());
    EXPECT_NEAR(frame.x1 - frame.x0 + 1, keep ? 180 : 225, 1.5) << "keepAspect " << keep;
    EXPECT_NEAR(frame.y1 - frame.y0 + 1, 180, 1.5) << "keepAspect " << keep;
    EXPECT_NEAR((frame.x0 + frame.x1) / 2.0, touch.x + touch.width / 2, 1.5);
    // The keyboard's ring goes round the frame as drawn.
    InputEvent tab;
    tab.kind = InputEvent::Kind::KeyDown;
    tab.key = static_cast<int>(Key::Tab);
    s.tw.world().QueueInput(tab);
    s.tw.Frames(1);
    const FocusTarget* focused = s.tw.world().focus().focused();
    ASSERT_NE(focused, nullptr);
    EXPECT_NEAR(focused->shown.width, keep ? 180 : 225, 0.01f) << "keepAspect " << keep;
    EXPECT_NEAR(focused->shown.height, 180, 0.01f) << "keepAspect " << keep;
  }
}

// An 8 x 8 writable picture on a 4-unit quad at the origin: 192 pixels wide
// at 800 x 480, from (304, 144), 24 pixels a texel.
struct Painting : Scene {
  Painting() {
    auto* o = tw.world().CreateObject("Picture");
    auto mr = std::make_shared<TexturedQuad>();
    mr->texture = std::make_shared<Texture>(8, 8, Color{1, 1, 1, 1});
    mr->size = {4, 4};
    o->Add(mr);
    auto q = std::make_shared<CollisionQuad>();
    q->size = {4, 4};
    o->Add(q);
    renderer = mr.get();
  }
  Uint32 Pixel(int x, int y) { return At(shot(), x, y) & 0xFFFFFF; }
  // The drawn colour at the centre of a texel (elsewhere the filtering
  // blends neighbours).
  // Each channel rounded to 0 or 255, which absorbs that blending.
  Uint32 Texel(int tx, int ty) {
    Uint32 p = Pixel(304 + tx * 24 + 12, 144 + ty * 24 + 12), out = 0;
    for (int shift = 0; shift < 24; shift += 8)
      if (((p >> shift) & 255) >= 128) out |= 255u << shift;
    return out;
  }
  TexturedQuad* renderer;
};

TEST(Canvas, AppliedPixelsAreDrawnInTheNextFrame) {
  Painting p;
  p.tw.Frames(1);
  EXPECT_EQ(p.Texel(0, 0), 0xFFFFFFu);
  auto& tex = *p.renderer->material().texture;
  tex.SetPixel(0, 0, {0, 0, 0, 1});
  p.tw.Frames(1);
  EXPECT_EQ(p.Texel(0, 0), 0xFFFFFFu) << "not applied yet";
  tex.Apply();
  p.tw.Frames(1);
  EXPECT_EQ(p.Texel(0, 0), 0x000000u);
  EXPECT_EQ(p.Texel(7, 7), 0xFFFFFFu);
  tex.SetPixel(7, 7, {0, 0, 1, 1});
  tex.Apply();
  p.tw.Frames(1);
  EXPECT_EQ(p.Texel(7, 7), 0x0000FFu);
  EXPECT_EQ(p.Texel(0, 0), 0x000000u) << "earlier writes stay";
}

// What a painter does: ray from the camera through the pointer, texture
// coordinate times the size; the pixel written is the one under the pointer.
TEST(Canvas, QuadTextureCoordinatesNameThePixelUnderThePoint) {
  Painting p;
  p.tw.Frames(1);
  struct Point {
    float x, y;
    int tx, ty;
  } points[] = {{310, 150, 0, 0}, {490, 150, 7, 0}, {310, 330, 0, 7}, {400.5f, 240.5f, 4, 4}, {340, 200, 1, 2}};
  auto& tex = *p.renderer->material().texture;
  for (const auto& pt : points) {
    RayHit hit;
    ASSERT_TRUE(Physics::CastRay(Camera::Main()->RayThroughScreen({pt.x, pt.y, 0}), hit));
    int x = static_cast<int>(hit.texturePoint.x * tex.width()), y = static_cast<int>(hit.texturePoint.y * tex.height());
    EXPECT_EQ(x, pt.tx) << pt.x << "," << pt.y;
    EXPECT_EQ(y, pt.ty) << pt.x << "," << pt.y;
    tex.SetPixel(x, y, {0, 0, 0, 1});
    tex.Apply();
    p.tw.Frames(1);
    EXPECT_EQ(p.Texel(pt.tx, pt.ty), 0u);
  }
  RayHit miss;
  EXPECT_FALSE(Physics::CastRay(Camera::Main()->RayThroughScreen({100, 100, 0}), miss));
}

TEST(Canvas, ClipsFlipsAndBlends) {
  SoftwareCanvas canvas(200, 100);
  // Left half red, right half blue.
  auto tex = std::make_shared<Texture>(100, 4, Color{1, 0, 0, 1});
  for (int x = 50; x < 100; ++x)
    for (int y = 0; y < 4; ++y) tex->SetPixel(x, y, {0, 0, 1, 1});
  tex->Apply();
  auto red = [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; };
  auto blue = [](int r, int g, int b) { return b > 200 && r < 60 && g < 60; };
  struct Case {
    const char* name;
    Rect clip;
    Rect src;
    bool flipX;
    int redX0, redX1, blueX0, blueX1;  // expected spans (-1: none)
  } cases[] = {
      {"whole", {0, 0, 1e9f, 1e9f}, {}, false, 0, 99, 100, 199},
      {"flipped", {0, 0, 1e9f, 1e9f}, {}, true, 100, 199, 0, 99},
      {"clipped to the left quarter", {0, 0, 50, 100}, {}, false, 0, 49, -1, -1},
      {"clip outside the canvas", {300, 0, 50, 100}, {}, false, -1, -1, -1, -1},
      {"part of the picture", {0, 0, 1e9f, 1e9f}, {60, 0, 40, 4}, false, -1, -1, 0, 199},
  };
  for (const auto& c : cases) {
    DrawList l;
    l.clearColor = {1, 1, 1, 1};
    DrawCommand d;
    d.kind = DrawCommand::Kind::Image;
    d.dst = {0, 0, 200, 100};
    d.texture = tex;
    d.src = c.src;
    d.clip = c.clip;
    d.flipX = c.flipX;
    l.commands.push_back(d);
    canvas.Draw(l);
    Box r = Find(canvas.surface(), red), b = Find(canvas.surface(), blue);
    if (c.redX0 < 0) {
      EXPECT_TRUE(r.empty()) << c.name;
    } else {
      EXPECT_NEAR(r.x0, c.redX0, 2) << c.name;
      EXPECT_NEAR(r.x1, c.redX1, 2) << c.name;
    }
    if (c.blueX0 < 0) {
      EXPECT_TRUE(b.empty()) << c.name;
    } else {
      EXPECT_NEAR(b.x0, c.blueX0, 2) << c.name;
      EXPECT_NEAR(b.x1, c.blueX1, 2) << c.name;
    }
  }
  // Half transparent over white.
  DrawList l;
  l.clearColor = {1, 1, 1, 1};
  DrawCommand d;
  d.kind = DrawCommand::Kind::Rect;
  d.dst = {0, 0, 200, 100};
  d.color = {0, 0, 0, 0.5f};
  l.commands.push_back(d);
  canvas.Draw(l);
  EXPECT_NEAR(static_cast<int>(At(canvas.surface(), 100, 50) & 255), 128, 2);
}

// Line art multiplied over paint: white leaves the paint, black stays black,
// transparent leaves it too, also where the picture is scaled.
TEST(Canvas, MultipliedPicturesKeepWhatIsUnderTheirWhite) {
  SoftwareCanvas canvas(120, 40);
  auto art = std::make_shared<Texture>(3, 1, Color{1, 1, 1, 1});
  art->SetPixel(1, 0, {0, 0, 0, 1});
  art->SetPixel(2, 0, {1, 1, 1, 0});
  art->Apply();
  for (float scale : {1.0f, 40.0f}) {
    DrawList l;
    l.clearColor = {1, 0, 0, 1};
    DrawCommand d;
    d.kind = DrawCommand::Kind::Image;
    d.texture = art;
    d.dst = {0, 0, 3 * scale, scale};
    d.multiply = true;
    l.commands.push_back(d);
    canvas.Draw(l);
    const int mid = static_cast<int>(scale / 2);
    // Scaled up, the picture is filtered: allow what the neighbours lend.
    auto near = [&](int x, Uint32 want, const char* what) {
      Uint32 got = At(canvas.surface(), x, mid);
      for (int shift : {16, 8, 0})
        EXPECT_NEAR(static_cast<int>((got >> shift) & 255), static_cast<int>((want >> shift) & 255), 6)
            << what << ", scale " << scale;
    };
    near(mid, 0xFF0000u, "white");
    near(static_cast<int>(scale) + mid, 0x000000u, "black");
    near(2 * static_cast<int>(scale) + mid, 0xFF0000u, "transparent");
  }
}

TEST(Canvas, DroppedPicturesLeaveTheCache) {
  SoftwareCanvas canvas(64, 64);
  DrawList l;
  DrawCommand c;
  c.kind = DrawCommand::Kind::Image;
  c.dst = {0, 0, 64, 64};
  c.texture = NearlyOneColour(4, 4, Color{0, 1, 0, 1});
  l.commands.push_back(c);
  canvas.Draw(l);
  EXPECT_EQ(canvas.cachedPictures(), 1u);
  EXPECT_EQ(At(canvas.surface(), 32, 32) & 0xFFFFFF, 0x00FF00u);
  l.commands.clear();
  c.texture.reset();
  canvas.Draw(l);
  EXPECT_EQ(canvas.cachedPictures(), 0u);
}

TEST(Canvas, CopiesOfPicturesNotDrawnStayWithinABudget) {
  // Forty scenes' worth of 1 MiB backgrounds, each drawn for one frame while
  // all of them are still held (as a store keeps what it decoded).
  SoftwareCanvas canvas(64, 64);
  std::vector<std::shared_ptr<Texture>> held;
  DrawList l;
  l.commands.resize(1);
  l.commands[0].kind = DrawCommand::Kind::Image;
  l.commands[0].dst = {0, 0, 64, 64};
  for (int i = 0; i < 40; ++i) {
    held.push_back(NearlyOneColour(512, 512, Color{0, 0, i / 40.0f, 1}));
    l.commands[0].texture = held.back();
    canvas.Draw(l);
  }
  EXPECT_EQ(canvas.idleBudget(), 64u * 64 * 4 * 3 / 2);  // one and a half screens
  EXPECT_LE(canvas.cachedPictureBytes(), canvas.idleBudget() + 64u * 64 * 4);
  EXPECT_EQ(At(canvas.surface(), 32, 32) & 0xFF, 249u);  // the last one's blue, 39/40, was drawn
  // Texts not drawn count against the same budget.
  l.commands[0].kind = DrawCommand::Kind::Text;
  l.commands[0].fontSize = 20;
  for (int i = 0; i < 40; ++i) {
    l.commands[0].text = "Huruf " + std::to_string(i);
    canvas.Draw(l);
  }
  EXPECT_LE(canvas.cachedPictureBytes() + canvas.cachedTextBytes(), canvas.idleBudget() + 64u * 64 * 4);
  EXPECT_GE(canvas.cachedTexts(), 2u);  // the one shown and the last ones before it
}

TEST(Canvas, APictureListedButNotOnTheScreenKeepsItsCopyOnlyAsAnIdleOne) {
  // A panel shown, then kept listed where nothing of it shows (slid below
  // the screen's edge, or clipped away) while two scenes' backgrounds come
  // and go: its copy is as idle as any not listed, and the older of the
  // idle ones, it goes when the budget needs room. On the screen it is
  // drawn, and stays.
  const std::size_t screen = 64 * 64 * 4, panelBytes = 48 * 48 * 4;
  struct Case {
    const char* what;
    Rect dst, clip;
    std::size_t pictures, bytes;
  };
  const Rect all{0, 0, 1e9f, 1e9f};
  for (const Case k : {Case{"below the edge", {0, 70, 48, 48}, all, 2, 2 * screen},
                       Case{"clipped away", {0, 0, 48, 48}, {0, 0, 0, 0}, 2, 2 * screen},
                       Case{"on the screen", {0, 0, 48, 48}, all, 3, 2 * screen + panelBytes}}) {
    SCOPED_TRACE(k.what);
    SoftwareCanvas canvas(64, 64);
    auto panel = NearlyOneColour(16, 16, Color{1, 0, 0, 1});
    std::vector<std::shared_ptr<Texture>> backgrounds;
    DrawList l;
    l.commands.resize(2);
    for (auto& c : l.commands) c.kind = DrawCommand::Kind::Image;
    l.commands[1].texture = panel;
    l.commands[1].dst = {0, 0, 48, 48};
    DrawList first;
    first.commands = {l.commands[1]};
    canvas.Draw(first);
    for (int i = 0; i < 2; ++i) {
      // Of nearly the screen's pixels: drawn through copies at drawn size.
      backgrounds.push_back(NearlyOneColour(48, 48, Color{0, 0, 1, 1}));
      l.commands[0].texture = backgrounds.back();
      l.commands[0].dst = {0, 0, 64, 64};
      l.commands[1].dst = k.dst;
      l.commands[1].clip = k.clip;
      canvas.Draw(l);
    }
    // Shown: the last background (and the panel where it shows). Idle: the
    // first background, one screen, within the budget of one and a half,
    // and the panel beside it only while it is shown.
    EXPECT_EQ(canvas.cachedPictures(), k.pictures);
    EXPECT_EQ(canvas.cachedPictureBytes(), k.bytes);
  }
}

TEST(Canvas, TheBudgetForCopiesFollowsTheScreensPixels) {
  // Scenes with a full-screen background and a half-screen panel each: at
  // every size the copies not drawn are held up to one and a half screens,
  // so the last scene's background (one screen) stays and its panel (half a
  // screen) beside it, and nothing older; no fixed number of bytes does
  // that from a small phone to a 4K screen. A background held as its
  // pixels (far fewer than the screen's here) counts as the screen it covers.
  struct Case {
    int w, h;
  };
  for (const Case s : {Case{64, 64}, Case{800, 480}, Case{1920, 1080}, Case{3840, 2160}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    const std::size_t screen = static_cast<std::size_t>(s.w) * s.h * 4;
    SoftwareCanvas canvas(s.w, s.h);
    EXPECT_EQ(canvas.idleBudget(), screen * 3 / 2);
    std::vector<std::shared_ptr<Texture>> held;
    DrawList l;
    l.commands.resize(2);
    for (auto& c : l.commands) c.kind = DrawCommand::Kind::Image;
    l.commands[0].dst = {0, 0, static_cast<float>(s.w), static_cast<float>(s.h)};
    l.commands[1].dst = {0, 0, static_cast<float>(s.w / 2), static_cast<float>(s.h)};
    for (int i = 0; i < 4; ++i) {
      for (auto& c : l.commands) {
        held.push_back(NearlyOneColour(40, 30, Color{0, i / 4.0f, 1, 1}));
        c.texture = held.back();
      }
      canvas.Draw(l);
    }
    // What the last scene drew and the scene before it: the panels at drawn
    // size, the backgrounds as their pixels.
    const std::size_t background = 40 * 30 * 4;
    EXPECT_EQ(canvas.cachedPictures(), 4u);
    EXPECT_EQ(canvas.cachedPictureBytes(), 2 * (background + screen / 2));
    // Then a scene of a panel alone: the copies of the scene before the last
    // go, the last scene's stay.
    l.commands.resize(1);
    l.commands[0].dst = {0, 0, static_cast<float>(s.w / 2), static_cast<float>(s.h)};
    held.push_back(NearlyOneColour(40, 30, Color{1, 0, 0, 1}));
    l.commands[0].texture = held.back();
    canvas.Draw(l);
    EXPECT_EQ(canvas.cachedPictures(), 3u);
    EXPECT_EQ(canvas.cachedPictureBytes(), screen / 2 + background + screen / 2);
  }
}

TEST(Canvas, CopiesNotDrawnForLongStayWhileTheyFitTheBudget) {
  // A board (background, pictures, a label), then a minute on an item: the
  // board's copies are all there to come back to, however long the stay.
  SoftwareCanvas canvas(400, 240);
  auto picture = [](float blue) { return NearlyOneColour(32, 32, Color{0.2f, 0.4f, blue, 1}); };
  std::vector<std::shared_ptr<Texture>> held;
  auto image = [&](Rect dst) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Image;
    held.push_back(picture(static_cast<float>(held.size()) / 10));
    c.texture = held.back();
    c.dst = dst;
    return c;
  };
  DrawCommand label;
  label.kind = DrawCommand::Kind::Text;
  label.text = "Huruf Hijaiyah";
  label.fontSize = 20;
  label.dst = {0, 0, 400, 40};
  DrawList board, item;
  // One picture as a file gives it: decoded when drawn, let go of after.
  int decodes = 0;
  auto file = std::make_shared<Texture>(
      "test/file", std::make_shared<const ImageData>(32, 32, nullptr, [&decodes] {
        ++decodes;
        return NearlyOneColour(32, 32, Color{1, 0.5f, 0, 1})->data()->pixels();
      }));
  DrawCommand fromFile = image({90, 60, 50, 50});
  fromFile.texture = file;
  board.commands = {image({0, 0, 400, 240}), image({20, 60, 50, 50}), fromFile, label};
  label.text = "Kembali";
  item.commands = {image({0, 0, 400, 240}), image({100, 40, 200, 160}), label};
  canvas.Draw(board);
  const int decoded = decodes;
  for (int frame = 0; frame < 3600; ++frame) canvas.Draw(item);
  EXPECT_EQ(canvas.cachedPictures(), 5u) << "the board's copies went for their age";
  EXPECT_EQ(canvas.cachedTexts(), 2u);
  canvas.Draw(board);
  EXPECT_EQ(canvas.cachedPictures(), 5u) << "copies of the board were made again";
  EXPECT_EQ(canvas.cachedTexts(), 2u);
  EXPECT_EQ(decodes, decoded) << "a picture was decoded again to see whether it is of one colour";
}

TEST(Canvas, StepsOfAGrowingPictureOrTextGoAndItsLastSizeStays) {
  // A picture and a text popping in (a new size each frame), then still:
  // only the last size is kept; growing again, the steps come and go while
  // the size it rested at stays for the end of the growth.
  SoftwareCanvas canvas(400, 300);
  auto picture = NearlyOneColour(64, 64, Color{0, 0.5f, 1, 1});
  DrawList l;
  l.commands.resize(2);
  l.commands[0].kind = DrawCommand::Kind::Image;
  l.commands[0].texture = picture;
  l.commands[1].kind = DrawCommand::Kind::Text;
  l.commands[1].text = "\xC3\x97";
  l.commands[1].dst = {200, 0, 200, 300};
  auto at = [&](int size) {
    l.commands[0].dst = {0, 0, static_cast<float>(size), static_cast<float>(size)};
    l.commands[1].fontSize = static_cast<float>(size) / 2;
    canvas.Draw(l);
  };
  for (int size = 100; size <= 140; size += 4) at(size);
  for (int i = 0; i < 10; ++i) at(140);
  EXPECT_EQ(canvas.cachedPictures(), 1u);
  EXPECT_EQ(canvas.cachedTexts(), 1u);
  at(100);
  at(104);
  EXPECT_EQ(canvas.cachedPictures(), 2u) << "the step at 100 stayed, or the copy at 140 went";
  EXPECT_EQ(canvas.cachedTexts(), 2u);
  // Two sizes drawn in every frame are no steps: both stay.
  l.commands.push_back(l.commands[0]);
  l.commands.back().dst = {0, 150, 60, 60};
  for (int i = 0; i < 5; ++i) {
    at(140);
    EXPECT_EQ(canvas.cachedPictures(), 2u);  // 140 and 60 (the step at 104 went when 60 was made)
  }
}

TEST(Canvas, OnALargeScreenTheLastBackgroundStays) {
  // Two scenes' backgrounds stretched over a 1440p screen (14 MiB each at
  // that size): coming back to the first must find it held, as its pixels
  // (a copy at drawn size would be 256 times as many bytes).
  const int w = 2560, h = 1440;
  SoftwareCanvas canvas(w, h);
  auto first = NearlyOneColour(160, 90, Color{1, 0, 0, 1});
  auto second = NearlyOneColour(160, 90, Color{0, 0, 1, 1});
  DrawList l;
  l.commands.resize(1);
  l.commands[0].kind = DrawCommand::Kind::Image;
  l.commands[0].dst = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  for (const auto& t : {first, second}) {
    l.commands[0].texture = t;
    canvas.Draw(l);
  }
  EXPECT_EQ(canvas.cachedPictures(), 2u) << "the first background was let go";
  EXPECT_EQ(canvas.cachedPictureBytes(), 2u * 160 * 90 * 4);
}

}  // namespace
}  // namespace hj::test
