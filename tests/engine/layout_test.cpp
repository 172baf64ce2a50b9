// Interface layout from the 800 x 480 reference space to any screen shape
// and around the strips an overlay keeps covered,
// the animator's slide and fade, and bodies moved by their velocity.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/layout.h"
#include "platform/animator.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/display.h"
#include "platform/gui_grid.h"
#include "platform/drawable.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

// Makes an object that can be laid out. The anchor is a fraction of the parent's area, or of the
// screen without a parent, and position runs from there to the element's centre in reference
// units, y downwards. Anchor 0, 0 with position 46, 46 and size 64 puts the left and top edges at
// 46 - 32 = 14.
SceneObject* Element(World& w, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                    SceneObject* parent = nullptr) {
  auto* o = w.CreateObject(name);
  if (parent) o->SetParent(parent);
  auto rt = std::make_shared<InterfaceRect>();
  rt->anchor = anchor;
  rt->position = position;
  rt->size = size;
  o->Add(rt);
  return o;
}

// Compares within a hundredth of a pixel, since the scales are fractions. The label tells which
// element and screen failed when the call sits in a loop.
void ExpectRect(const Rect& r, float x, float y, float w, float h, const std::string& what) {
  EXPECT_NEAR(r.x, x, 0.01f) << what;
  EXPECT_NEAR(r.y, y, 0.01f) << what;
  EXPECT_NEAR(r.width, w, 0.01f) << what;
  EXPECT_NEAR(r.height, h, 0.01f) << what;
}

// The scale is the smaller of width / 800 and height / 480, so the design fits on both axes: 1280
// x 720 gives min(1.6, 1.5) = 1.5, and 1024 x 768 gives min(1.28, 1.6) = 1.28. The spare room on
// the other axis shows only in where the anchors lie.
TEST(Layout, AnchoredElementsScaleToEveryAspect) {
  struct Screen {
    int w, h;
    float scale;
  } screens[] = {{800, 480, 1.0f}, {1280, 720, 1.5f}, {1024, 768, 1.28f}, {2340, 1080, 2.25f}, {640, 480, 0.8f}};
  for (auto [w, h, k] : screens) {
    TestWorld tw(w, h);
    World& world = tw.world();
    const std::string at = std::to_string(w) + "x" + std::to_string(h);
    EXPECT_NEAR(UiScale(w, h), k, 1e-5f) << at;
    // A corner button keeps its reference distance from its corner.
    auto* home = Element(world, "home", {0, 0}, {46, 46}, {64, 64});
    ExpectRect(UiRect(*home, w, h), 14 * k, 14 * k, 64 * k, 64 * k, "top-left " + at);
    // The centre lies 40 and 30 units in from the corner, and half the size is 30 and 20, so the
    // left and top edges are 70 and 50 units from the screen's edges.
    auto* corner = Element(world, "corner", {1, 1}, {-40, -30}, {60, 40});
    ExpectRect(UiRect(*corner, w, h), w - 70 * k, h - 50 * k, 60 * k, 40 * k, "bottom-right " + at);
    // A centred panel and its child, anchored to the panel's bottom edge.
    auto* panel = Element(world, "panel", {0.5f, 0.5f}, {0, 0}, {300, 200});
    // Its centre is 30 units above the panel's bottom edge and half its height is 20, hence a top
    // 50 units above that edge. The parent's rectangle, not the screen, is the base.
    auto* child = Element(world, "child", {0.5f, 1}, {0, -30}, {80, 40}, panel);
    Rect p = UiRect(*panel, w, h);
    ExpectRect(p, w / 2.0f - 150 * k, h / 2.0f - 100 * k, 300 * k, 200 * k, "panel " + at);
    ExpectRect(UiRect(*child, w, h), w / 2.0f - 40 * k, p.y + p.height - 50 * k, 80 * k, 40 * k, "child " + at);
    // Everything laid out on the 800 x 480 design stays on screen.
    for (auto* o : {home, corner, panel, child}) {
      Rect r = UiRect(*o, w, h);
      EXPECT_GE(r.x, 0) << o->name() << " " << at;
      EXPECT_GE(r.y, 0) << o->name() << " " << at;
      EXPECT_LE(r.x + r.width, w + 0.01f) << o->name() << " " << at;
      EXPECT_LE(r.y + r.height, h + 0.01f) << o->name() << " " << at;
    }
    // A backdrop fills its parent.
    auto* back = Element(world, "back", {0, 0}, {5, 5}, {10, 10}, panel);
    // With fill set, the position of 5 and the size of 10 given above have no effect on the
    // rectangle.
    back->Get<InterfaceRect>()->fill = true;
    ExpectRect(UiRect(*back, w, h), p.x, p.y, p.width, p.height, "fill " + at);
  }
}

// Keeps strips of the screen covered, as a banner does.
class StripOverlay : public Overlay {
 public:
  // Changed by the tests while the overlay is already in the world, which asks for it through
  // Insets.
  ScreenInsets insets;
  // The strips take room from the interface, but the overlay does not count as covering the scene.
  bool Covers() const override { return false; }
  ScreenInsets Insets(int, int) const override { return insets; }
  void TakeInput(const InputEvent&, int, int) override {}
  void Draw(std::vector<DrawCommand>&, int, int) const override {}
};

// Strips shrink and shift what is laid out inside the screen, while a filling backdrop and a
// whole-screen picture keep their place. The last case asks for 600 of 480 pixels: it is cut to
// 120, leaving 360 / 480 = a scale of 0.75.
TEST(Layout, TheInterfaceKeepsOutOfAnOverlaysStripsUntilTheyGo) {
  struct Case {
    int w, h;
    ScreenInsets in;
  } cases[] = {{800, 480, {40, 0}}, {1280, 720, {105, 0}}, {2340, 1080, {90, 0}}, {1280, 720, {0, 60}},
               {800, 480, {600, 0}}};
  for (auto [w, h, in] : cases) {
    const std::string at = std::to_string(w) + "x" + std::to_string(h) + " top " + std::to_string(in.top) +
                           " bottom " + std::to_string(in.bottom);
    TestWorld tw(w, h);
    World& world = tw.world();
    auto strips = std::make_shared<StripOverlay>();
    world.AddOverlay(strips);
    auto* home = Element(world, "home", {0, 0}, {46, 46}, {64, 64});
    auto* corner = Element(world, "corner", {1, 1}, {-40, -30}, {60, 40});
    auto* backdrop = Element(world, "backdrop", {0, 0}, {0, 0}, {10, 10});
    backdrop->Get<InterfaceRect>()->fill = true;
    auto* close = Element(world, "close", {1, 0}, {-40, 40}, {64, 64}, backdrop);
    // 1040 x 624 is 1.3 times the reference screen, so it reaches past the edges; wholeScreen then
    // exempts it from the strips.
    auto* sky = Element(world, "sky", {0.5f, 0.5f}, {0, 0}, {1040, 624});
    sky->Get<InterfaceRect>()->wholeScreen = true;
    auto label = std::make_shared<Text>();
    label->text = "Nilai";
    label->fontSize = 20;
    home->Add(label);
    tw.Frames(1);
    // Taken while the strips are still empty, as the rectangle to compare with once they are
    // there.
    const Rect skyBefore = UiRect(*sky, w, h);

    strips->insets = in;
    // The layout uses the insets taken in with the last frame, so setting them on the overlay
    // changes nothing until another frame runs.
    EXPECT_NEAR(UiRect(*home, w, h).y, 14 * UiScale(w, h), 0.01f) << "not before a frame has drawn it: " << at;
    tw.Frames(1);
    // Each strip is at most a quarter of the screen.
    const float top = std::min(in.top, h / 4.0f), bottom = std::min(in.bottom, h / 4.0f);
    // Strips lie at the top and bottom, so only the height is reduced. For 1280 x 720 with 105 on
    // top, min(1.6, 615 / 480) gives 1.28125.
    const float k = std::min(w / 800.0f, (h - top - bottom) / 480.0f);
    ExpectRect(UiRect(*home, w, h), 14 * k, top + 14 * k, 64 * k, 64 * k, "top-left " + at);
    ExpectRect(UiRect(*corner, w, h), w - 70 * k, h - bottom - 50 * k, 60 * k, 40 * k, "bottom-right " + at);
    ExpectRect(UiRect(*backdrop, w, h), 0, 0, static_cast<float>(w), static_cast<float>(h), "backdrop " + at);
    // The backdrop covers the strip, but its child is still placed below it: the top is the strip
    // plus 40 - 32 = 8 units, and the left edge is 40 + 32 = 72 units from the right.
    ExpectRect(UiRect(*close, w, h), w - 72 * k, top + 8 * k, 64 * k, 64 * k, "in the backdrop " + at);
    ExpectRect(UiRect(*sky, w, h), skyBefore.x, skyBefore.y, skyBefore.width, skyBefore.height, "whole screen " + at);
    EXPECT_NEAR(UiElementScale(*close, w, h), k, 1e-5f) << at;
    bool drawn = false;
    for (const auto& c : world.lastDrawList().commands)
      if (c.kind == DrawCommand::Kind::Text && c.text == "Nilai") {
        EXPECT_NEAR(c.fontSize, 20 * k, 1e-3f) << at;
        // Without this flag the loop would pass even if the label were never drawn.
        drawn = true;
      }
    EXPECT_TRUE(drawn) << at;
    // Another screen size has no strips.
    EXPECT_EQ(world.screenInsets(w + 1, h), ScreenInsets{}) << at;

    strips->insets = {};
    tw.Frames(1);
    ExpectRect(UiRect(*home, w, h), 14 * UiScale(w, h), 14 * UiScale(w, h), 64 * UiScale(w, h),
               64 * UiScale(w, h), "strips gone " + at);
  }
}

// Only the part of the strip inside the band takes room. A strip of 300 reaches 30 pixels past the
// band's top at 270, so the scale becomes (360 - 30) / 480 = 0.6875 and the layout starts at y
// 300. A strip of 30 ends above the band and changes nothing.
TEST(Layout, InAPortraitWindowOnlyWhatOfAStripLiesOverTheBandCounts) {
  // 600 x 900: the scene's band is y 270 to 630, at scale 0.75.
  TestWorld tw(600, 900);
  World& world = tw.world();
  auto strips = std::make_shared<StripOverlay>();
  world.AddOverlay(strips);
  auto* home = Element(world, "home", {0, 0}, {46, 46}, {64, 64});
  struct Case {
    float top;
    Rect expected;
  } cases[] = {{0, {10.5f, 280.5f, 48, 48}},
               {30, {10.5f, 280.5f, 48, 48}},  // a banner above the band
               {300, {14 * 0.6875f, 300 + 14 * 0.6875f, 64 * 0.6875f, 64 * 0.6875f}}};
  for (const auto& c : cases) {
    strips->insets = {c.top, 0};
    tw.Frames(1);
    ExpectRect(UiRect(*home, 600, 900), c.expected.x, c.expected.y, c.expected.width, c.expected.height,
               "top " + std::to_string(c.top));
  }
}

TEST(Layout, PortraitWindowsLetterboxTheReferenceShape) {
  // Landscape and square windows are the scene's screen whole.
  ExpectRect(SceneArea(800, 480), 0, 0, 800, 480, "800x480");
  ExpectRect(SceneArea(640, 640), 0, 0, 640, 640, "square");
  // The band's height is 601 x 480 / 800 = 360.6, which comes out as 361. The 539 rows left over
  // halve to 269.5, and the band starts on the whole pixel 269.
  ExpectRect(SceneArea(601, 900), 0, 269, 601, 361, "odd width");

  TestWorld tw(600, 900);
  // Must equal the camera's backgroundColor in the scene below, as the bands are compared with it.
  const Color sky{0.2f, 0.4f, 0.8f, 1};
  tw.LoadScenes({{"Tall", R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera", "isMain": true, "halfHeight": 5,
      "backgroundColor": [0.2, 0.4, 0.8, 1]}]},
    {"name": "Ground", "position": [0, 0, 1], "components": [
      {"type": "WorldPicture", "sprite": "UI/bg_home", "size": [100, 100]}]},
    {"name": "Sound", "components": [{"type": "AudioSource", "clip": "Audio/SoundWin"}]},
    {"name": "Corner", "components": [
      {"type": "InterfaceRect", "anchor": [0, 0], "position": [46, 46], "size": [64, 64]},
      {"type": "Button", "onPress": [{"target": "Sound", "component": "AudioSource", "operation": "Play"}]}]},
    {"name": "Below", "components": [
      {"type": "InterfaceRect", "anchor": [0.5, 1], "position": [0, 60], "size": [200, 80]},
      {"type": "Button", "onPress": [{"target": "Sound", "component": "AudioSource", "operation": "Play"}]}]},
    {"name": "Grid", "components": [{"type": "GuiButtonGrid", "pictures": ["UI/button"], "columns": 1,
      "anchor": [1, 0], "position": [-100, 50], "size": [80, 80], "cellSize": [80, 80]}]}]})"}});
  World& w = tw.world();
  tw.Frames(2);
  // The app's screen is the 600 x 360 band across the window's middle.
  EXPECT_EQ(Display::Width(), 600);
  EXPECT_EQ(Display::Height(), 360);
  EXPECT_EQ(Display::Left(), 0);
  EXPECT_EQ(Display::Top(), 270);
  EXPECT_EQ(Display::WindowHeight(), 900);
  // Elements, the camera and the GUI are placed in it, in window pixels.
  ExpectRect(UiRect(*w.FindObject("Corner"), 600, 900), 10.5f, 280.5f, 48, 48, "corner");
  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  // The aspect is that of the band, not of the 600 x 900 window.
  EXPECT_NEAR(cam->aspect(), 600.0f / 360.0f, 1e-5f);
  Vector3 centre = cam->WorldToScreen({0, 0, 0});
  EXPECT_NEAR(centre.x, 300, 0.01f);
  EXPECT_NEAR(centre.y, 450, 0.01f);
  // Window row 270 is the band's first row, so it maps to the top of the camera's view, y = 5, the
  // half height.
  Vector3 topLeft = cam->ScreenToWorld({0, 270, 0});
  EXPECT_NEAR(topLeft.x, -5 * 600.0f / 360.0f, 1e-4f);
  EXPECT_NEAR(topLeft.y, 5, 1e-4f);
  ASSERT_EQ(w.lastGuiButtons().size(), 1u);
  // A GUI grid's position is its top left corner, not its centre: 600 - 100 x 0.75 = 525 across
  // and 270 + 50 x 0.75 = 307.5 down.
  ExpectRect(w.lastGuiButtons()[0].rect, 525, 307.5f, 60, 60, "GUI button");
  // The bands are the camera's background colour: the world stops at the band's edges.
  for (int y : {5, 269, 630, 895}) {
    // Rows 269 and 630 are the ones just outside the band. The ground picture is far larger than
    // the camera's view, so it would show here if it were not cut off at the band.
    Color c = tw.device().PixelAt(300, y);
    EXPECT_NEAR(c.r, sky.r, 0.01f) << "row " << y;
    EXPECT_NEAR(c.g, sky.g, 0.01f) << "row " << y;
    EXPECT_NEAR(c.b, sky.b, 0.01f) << "row " << y;
  }
  Color inside = tw.device().PixelAt(300, 450);
  // The ground must show inside the band; otherwise the rows above would match the background
  // simply because nothing was drawn.
  EXPECT_GT(std::abs(inside.r - sky.r) + std::abs(inside.g - sky.g) + std::abs(inside.b - sky.b), 0.05f);
  // A press in a band reaches nothing of the scene, not even a button placed there.
  auto* sound = w.FindObject("Sound")->Get<AudioSource>();
  Rect below = UiRect(*w.FindObject("Below"), 600, 900);
  EXPECT_GE(below.y, 630);
  // This tap has to come before the one on Corner: both buttons play the same sound, so silence
  // here proves that Below was not pressed, and the later sound proves that the button wiring
  // works.
  tw.Tap(below.x + below.width / 2, below.y + below.height / 2);
  tw.Frames(2);
  EXPECT_FALSE(sound->isPlaying());
  tw.Tap(34.5f, 304.5f);
  tw.Frames(2);
  EXPECT_TRUE(sound->isPlaying());
  tw.Tap(555, 337.5f);
  tw.Frames(2);
  EXPECT_EQ(w.FindObject("Grid")->Get<GuiButtonGrid>()->pressCount, 1);
}

TEST(Animator, SlidesAPanelWithItsChildrenAndGuardsItsButtons) {
  TestWorld tw(800, 480);
  World& w = tw.world();
  auto* panel = Element(w, "panel", {0.5f, 0.5f}, {0, 0}, {300, 200});
  auto* button = Element(w, "yes", {0.5f, 0.5f}, {0, 50}, {80, 40}, panel);
  auto img = std::make_shared<Image>();
  // A value other than 1, so that the check at the end of the slide can tell the element's own
  // alpha from plain full opacity.
  img->color.a = 0.5f;
  button->Add(img);
  button->Add(std::make_shared<Button>());
  auto anim = std::make_shared<Animator>();
  // At scale 1 the button's top is 240 + 50 - 20 = 270 when shown. The panel's offset carries its
  // child along, to 870 when hidden, well below the 480 rows of the screen.
  anim->hiddenOffset = {0, 600};
  anim->fade = true;
  anim->duration = 0.25f;
  panel->Add(anim);
  tw.Frames(1);
  // Hidden: off the bottom of the screen, faded, no clicks.
  EXPECT_NEAR(UiRect(*button, 800, 480).y, 240 + 50 - 20 + 600, 0.01f);
  EXPECT_FLOAT_EQ(img->color.a, 0);
  EXPECT_FALSE(button->Get<Button>()->touchable);

  // The animator starts hidden, at progress 1, and clearing the flag runs it down to 0. The button
  // takes touches again while the panel is still sliding in.
  anim->SetFlag("isHidden", false);
  tw.Frames(6);  // 0.1 s: on its way
  float mid = UiRect(*button, 800, 480).y;
  EXPECT_LT(mid, 870);
  EXPECT_GT(mid, 270);
  EXPECT_GT(anim->progress(), 0);
  EXPECT_LT(anim->progress(), 1);
  EXPECT_TRUE(button->Get<Button>()->touchable);
  tw.Frames(12);  // past 0.25 s: shown
  EXPECT_FLOAT_EQ(anim->progress(), 0);
  EXPECT_NEAR(UiRect(*button, 800, 480).y, 270, 0.01f);
  EXPECT_FLOAT_EQ(img->color.a, 0.5f) << "the element's own alpha comes back";

  // Real time: a paused game still animates its panels.
  w.SetTimeScale(0);
  anim->Toggle();
  // 20 frames are a third of a second, longer than the 0.25 s slide, so the panel is fully hidden
  // again if the zero time scale does not hold it.
  tw.Frames(20);
  EXPECT_FLOAT_EQ(anim->progress(), 1);
  EXPECT_TRUE(anim->GetFlag("isHidden"));
}

TEST(Body2D, MovesByItsVelocityEachFixedStep) {
  TestWorld tw(800, 480);
  auto* o = tw.world().CreateObject("body");
  o->SetPosition({1, 2, 0});
  auto body = std::make_shared<Body2D>();
  body->velocity = {1.5f, -0.5f};
  o->Add(body);
  tw.Frames(60);  // 1 s: 50 fixed steps of 0.02 s
  EXPECT_NEAR(o->position().x, 1 + 1.5f, 1e-3f);
  EXPECT_NEAR(o->position().y, 2 - 0.5f, 1e-3f);
  // With no velocity the body stays where it is; nothing carries over from the earlier movement.
  body->velocity = {0, 0};
  tw.Frames(30);
  EXPECT_NEAR(o->position().x, 2.5f, 1e-3f);
}

}  // namespace
}  // namespace hj::test
