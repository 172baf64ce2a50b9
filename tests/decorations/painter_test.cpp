// The painter on the colouring page's camera: while the pointer is held it
// colours, in the chosen colour, the texel drawn under it, on a paint layer
// made writable for painting; never a picture that comes from the store.
#include <gtest/gtest.h>

#include "decor_fixture.h"
#include "platform/drawable.h"
#include "platform/resources.h"

namespace hj::test::decor {
namespace {

// At 512 x 512 the camera sees x and y from -5 to 5: a 10-unit quad at the
// origin fills the window, so window pixels 0 and 512 are exactly u, v = 0 and 1.
std::string PaintCamera() {
  return R"({"name": "PaintCamera", "position": [0, 0, -10],
      "components": [{"type": "Camera", "isMain": true, "halfHeight": 5}, {"type": "Painter"}]})";
}
std::string Page(const std::string& name, float size, const std::string& texture, float x = 0, float z = 0) {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", 0, " + std::to_string(z) +
         R"(], "components": [{"type": "TexturedQuad", )" + texture + R"(, "size": [)" + std::to_string(size) +
         ", " + std::to_string(size) + R"(]}, {"type": "CollisionQuad", "size": [)" + std::to_string(size) + ", " +
         std::to_string(size) + "]}]}";
}
const char* kBlank = R"("blankWidth": 48, "blankHeight": 32, "blankColor": [1, 1, 1, 1])";

Texture& TextureOf(const std::string& name) {
  return *SceneObject::Find(name)->Get<TexturedQuad>()->material().texture;
}

// Texels that are not white.
std::vector<std::pair<int, int>> Painted(const Texture& t) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      if (t.GetPixel(x, y) != Color{1, 1, 1, 1}) out.push_back({x, y});
  return out;
}

void Press(TestWorld& tw, float x, float y) {
  tw.world().QueueInput({InputEvent::Kind::PointerMove, x, y, 0});
  tw.world().QueueInput({InputEvent::Kind::PointerDown, x, y, 0});
  tw.Frames(1);
}
void MoveTo(TestWorld& tw, float x, float y) {
  tw.world().QueueInput({InputEvent::Kind::PointerMove, x, y, 0});
  tw.Frames(1);
}
void Release(TestWorld& tw) {
  tw.world().QueueInput({InputEvent::Kind::PointerUp, 0, 0, 0});
  tw.Frames(1);
}

// The drawn colour at a window pixel, each channel rounded to 0 or 1.
Color DrawnAt(TestWorld& tw, int x, int y) {
  const Color c = tw.device().PixelAt(x, y);
  auto ch = [](float v) { return v >= 0.5f ? 1.0f : 0.0f; };
  return {ch(c.r), ch(c.g), ch(c.b), 1};
}

using PainterTest = DecorTest;

TEST_F(PainterTest, ABlankPaintLayerComesFromItsScene) {
  TestWorld tw;
  tw.LoadScenes({{"S", Scene({Page("Layer", 4, kBlank),
                              Page("Huge", 4, R"("blankWidth": 100000, "blankHeight": 1)", 5)})}});
  const Texture& t = TextureOf("Layer");
  EXPECT_EQ(t.width(), 48);
  EXPECT_EQ(t.height(), 32);
  EXPECT_EQ(t.GetPixel(47, 31), (Color{1, 1, 1, 1}));
  EXPECT_TRUE(Painted(t).empty());
  EXPECT_EQ(TextureOf("Huge").width(), 4096) << "a mistyped size is capped";
}

TEST_F(PainterTest, WritesTheTexelUnderThePointerEdgesIncluded) {
  struct Case {
    float x, y;  // window pixels
    int tx, ty;
  } cases[] = {
      {0, 0, 0, 0},        {512, 512, 47, 31}, {512, 0, 47, 0},  {0, 512, 0, 31},
      {260, 262, 24, 16},  {100, 300, 9, 18},  {511, 1, 47, 0},
  };
  for (const auto& c : cases) {
    GameController::ResetSharedState();
    GameController::SetGameColor({0, 1, 0, 1});
    TestWorld tw(512, 512);
    tw.LoadScenes({{"S", Scene({PaintCamera(), Page("Layer", 10, kBlank)})}});
    tw.Frames(1);
    Press(tw, c.x, c.y);
    const Texture& t = TextureOf("Layer");
    EXPECT_EQ(Painted(t), (std::vector<std::pair<int, int>>{{c.tx, c.ty}})) << c.x << "," << c.y;
    EXPECT_EQ(t.GetPixel(c.tx, c.ty), (Color{0, 1, 0, 1})) << c.x << "," << c.y;
    // What is drawn under the pointer is that texel, in that colour.
    tw.Frames(1);
    const int px = std::min(static_cast<int>(c.x), 511), py = std::min(static_cast<int>(c.y), 511);
    EXPECT_EQ(DrawnAt(tw, px, py), (Color{0, 1, 0, 1})) << c.x << "," << c.y;
  }
}

TEST_F(PainterTest, OneTexelAFrameWhileHeldInTheChosenColour) {
  TestWorld tw(512, 512);
  tw.LoadScenes({{"S", Scene({PaintCamera(), Page("Layer", 10, kBlank)})}});
  tw.Frames(1);
  const Texture& t = TextureOf("Layer");
  // Before any swatch: the default opaque blue.
  Press(tw, 100, 100);
  tw.Frames(5);
  EXPECT_EQ(Painted(t).size(), 1u) << "held still: the same texel every frame";
  EXPECT_EQ(t.GetPixel(9, 6), (Color{0, 0, 1, 1}));
  // Dragging leaves one texel a frame along the path, in the colour chosen now.
  GameController::SetGameColor({1, 0, 0, 1});
  MoveTo(tw, 120, 100);
  MoveTo(tw, 140, 100);
  MoveTo(tw, 160, 100);
  EXPECT_EQ(Painted(t), (std::vector<std::pair<int, int>>{{9, 6}, {11, 6}, {13, 6}, {15, 6}}));
  EXPECT_EQ(t.GetPixel(15, 6), (Color{1, 0, 0, 1}));
  Release(tw);
  MoveTo(tw, 300, 300);
  tw.Frames(3);
  EXPECT_EQ(Painted(t).size(), 4u) << "nothing once released";
}

TEST_F(PainterTest, NeverWritesAPictureFromTheStoreNorBesideEveryCollider) {
  TestWorld tw;  // 800 x 480: 48 pixels a unit, the origin at (400, 240)
  tw.LoadScenes({{"S", Scene({
                           R"({"name": "PaintCamera", "position": [0, 0, -10], "components": [
                               {"type": "Camera", "isMain": true, "halfHeight": 5}, {"type": "Painter"}]})",
                           Page("Left", 4, R"("texture": "Colouring/picture")", -3),
                           Page("Right", 4, R"("texture": "Colouring/picture")", 3),
                           R"({"name": "Swatch", "position": [0, 3, 0], "components": [
                               {"type": "WorldPicture", "sprite": "UI/swatch", "size": [2, 2]},
                               {"type": "CollisionQuad", "size": [2, 2]}]})",
                       })}});
  tw.Frames(1);
  TexturePtr stored = Store::LoadTexture("Colouring/picture");
  SpritePtr swatch = Store::LoadSprite("UI/swatch");
  ASSERT_TRUE(stored && swatch);
  const Color storedBefore = stored->GetPixel(256, 256), swatchBefore = swatch->texture()->GetPixel(64, 64);
  ASSERT_NE(storedBefore, (Color{0, 0, 1, 1}));

  // The middle of the left page: its own copy changes, nothing else does.
  Press(tw, 400 - 3 * 48, 240);
  Release(tw);
  EXPECT_EQ(TextureOf("Left").GetPixel(256, 256), (Color{0, 0, 1, 1}));
  EXPECT_EQ(TextureOf("Right").GetPixel(256, 256), storedBefore);
  EXPECT_EQ(stored->GetPixel(256, 256), storedBefore);
  EXPECT_EQ(Store::LoadTexture("Colouring/picture")->GetPixel(256, 256), storedBefore);
  // A world picture shows the store's own picture: it is not painted.
  Press(tw, 400, 240 - 3 * 48);
  Release(tw);
  EXPECT_EQ(swatch->texture()->GetPixel(64, 64), swatchBefore);
  // Beside every collider: nothing.
  const Texture& left = TextureOf("Left");
  std::size_t changedBefore = 0;
  for (int y = 0; y < left.height(); ++y)
    for (int x = 0; x < left.width(); ++x) changedBefore += left.GetPixel(x, y) != stored->GetPixel(x, y);
  Press(tw, 400, 400);
  Release(tw);
  std::size_t changedAfter = 0;
  for (int y = 0; y < left.height(); ++y)
    for (int x = 0; x < left.width(); ++x) changedAfter += left.GetPixel(x, y) != stored->GetPixel(x, y);
  EXPECT_EQ(changedBefore, 1u);
  EXPECT_EQ(changedAfter, 1u);
}

}  // namespace
}  // namespace hj::test::decor
