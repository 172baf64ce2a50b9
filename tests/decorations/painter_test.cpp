// The painter on the colouring page's camera: while the pointer is held it
// paints, in the chosen colour, a round brush along the finger's whole path on
// a paint layer made writable for painting, never a picture from the store;
// the fill tool colours a region of the outline; undo, clear and the pages.
#include <gtest/gtest.h>

#include "decor_fixture.h"
#include "platform/drawable.h"
#include "decorations/painter.h"
#include "platform/resources.h"
#include "platform/ui.h"

namespace hj::test::decor {
namespace {

// At 512 x 512 the camera sees x and y from -5 to 5: a 10-unit quad at the
// origin fills the window, so window pixels 0 and 512 are exactly u, v = 0 and 1.
std::string PaintCamera(const std::string& painter = R"("brushWidth": 1)") {
  return R"({"name": "PaintCamera", "position": [0, 0, -10],
      "components": [{"type": "Camera", "isMain": true, "halfHeight": 5}, {"type": "Painter", )" + painter + "}]}";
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

TEST_F(PainterTest, AStrokeIsUnbrokenAndRoundInTheChosenColour) {
  TestWorld tw(512, 512);
  tw.LoadScenes({{"S", Scene({PaintCamera(R"("brushWidth": 5)"), Page("Layer", 10, R"("blankWidth": 64, "blankHeight": 64, "blankColor": [1, 1, 1, 1])")})}});
  tw.Frames(1);
  const Texture& t = TextureOf("Layer");
  // Held still: a round dab, the texels whose centres lie within 2.5 of the finger.
  Press(tw, 200, 200);  // texel point (25, 25)
  tw.Frames(3);
  std::vector<std::pair<int, int>> disc;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if ((x + 0.5f - 25) * (x + 0.5f - 25) + (y + 0.5f - 25) * (y + 0.5f - 25) <= 2.5f * 2.5f) disc.push_back({x, y});
  EXPECT_EQ(Painted(t), disc);
  EXPECT_EQ(t.GetPixel(25, 25), (Color{0, 0, 1, 1})) << "opaque blue before any swatch";
  // A fast drag, 20 texels a frame on a slant, in the colour chosen now: no gap.
  GameController::SetGameColor({1, 0, 0, 1});
  MoveTo(tw, 360, 280);  // (45, 35)
  MoveTo(tw, 440, 440);  // (55, 55)
  Release(tw);
  for (float k = 0; k <= 1; k += 0.01f) {
    const int x = static_cast<int>(25 + 20 * k), y = static_cast<int>(25 + 10 * k);
    EXPECT_EQ(t.GetPixel(x, y), (Color{1, 0, 0, 1})) << x << "," << y;
    const int x2 = static_cast<int>(45 + 10 * k), y2 = static_cast<int>(35 + 20 * k);
    EXPECT_EQ(t.GetPixel(x2, y2), (Color{1, 0, 0, 1})) << x2 << "," << y2;
  }
  EXPECT_EQ(t.GetPixel(45, 25), (Color{1, 1, 1, 1})) << "beside the path stays white";
  const std::size_t painted = Painted(t).size();
  MoveTo(tw, 100, 400);
  tw.Frames(3);
  EXPECT_EQ(Painted(t).size(), painted) << "nothing once released";
}

// The page of the colouring scene: its 512 px layer under the house outline, over the whole window.
class PainterPage : public DecorTest {
 protected:
  void SetUp() override {
    DecorTest::SetUp();
    Painter::ResetSharedState();
    tw.LoadScenes({{"S", Scene({PaintCamera(R"("brushWidth": 3, "layer": "Layer", "outline": "Outline",
        "pages": ["Colouring/picture", "Colouring/page_ta"], "pnlClear": "Ask", "btnBrush": "Brush", "btnFill": "Fill",
        "textPage": "Number")"),
                                Page("Layer", 10, R"("blankWidth": 512, "blankHeight": 512, "blankColor": [1, 1, 1, 1])"),
                                R"({"name": "Outline", "position": [0, 0, -1], "components": [{"type": "WorldPicture",
                                    "sprite": "Colouring/picture", "size": [10, 10], "multiply": true}]})",
                                R"({"name": "Ask", "components": [{"type": "InterfaceRect", "fill": true}, {"type": "Button"}]})",
                                R"({"name": "Brush"})", R"({"name": "Fill"})",
                                R"({"name": "Number", "components": [{"type": "InterfaceRect"}, {"type": "Text"}]})"})}});
    tw.Frames(1);
    painter = SceneObject::Find("PaintCamera")->Get<Painter>();
  }
  void TearDown() override {
    Painter::ResetSharedState();
    DecorTest::TearDown();
  }
  Texture& Layer() { return TextureOf("Layer"); }
  // 512 texels over 512 window pixels: a texel is a pixel.
  void TapAt(int x, int y) { tw.Tap(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f); }
  TestWorld tw{512, 512};
  Painter* painter = nullptr;
};

TEST_F(PainterPage, AFillColoursTheHousesWallAndNothingOutsideIt) {
  EXPECT_EQ(SceneObject::Find("Number")->Get<Text>()->text, "1 / 2");
  painter->UseFill();
  EXPECT_EQ(SceneObject::Find("Fill")->localScale().x, 1.2f) << "the chosen tool stands out";
  EXPECT_EQ(SceneObject::Find("Brush")->localScale().x, 1.0f);
  GameController::SetGameColor({0, 1, 0, 1});
  TapAt(250, 300);  // inside the wall, right of the window and above the door
  const Texture& t = Layer();
  std::size_t inside = 0, outside = 0;
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      if (t.GetPixel(x, y) == Color{1, 1, 1, 1}) continue;
      const bool inWall = x > 90 && x < 290 && y > 270 && y < 430;
      (inWall ? inside : outside) += 1;
    }
  EXPECT_EQ(outside, 0u);
  EXPECT_GT(inside, 15000u) << "most of the wall";
  EXPECT_EQ(t.GetPixel(250, 300), (Color{0, 1, 0, 1}));
  EXPECT_EQ(t.GetPixel(130, 320), (Color{1, 1, 1, 1})) << "the window is a region of its own";
  EXPECT_EQ(t.GetPixel(190, 390), (Color{1, 1, 1, 1})) << "so is the door";
  // On a line: nothing fills.
  auto px = *t.CurrentPixels();
  TapAt(90, 350);  // the wall's left line
  EXPECT_EQ(*t.CurrentPixels(), px);
}

TEST_F(PainterPage, UndoRestoresThePictureExactlyOnceAndClearAsksFirst) {
  painter->UseFill();
  GameController::SetGameColor({1, 0, 0, 1});
  TapAt(250, 300);
  const auto afterFill = *Layer().CurrentPixels();
  painter->UseBrush();
  Press(tw, 100, 100);
  MoveTo(tw, 400, 450);
  Release(tw);
  ASSERT_NE(*Layer().CurrentPixels(), afterFill);
  painter->Undo();
  EXPECT_EQ(*Layer().CurrentPixels(), afterFill);
  painter->Undo();  // one step only
  EXPECT_EQ(*Layer().CurrentPixels(), afterFill);

  SceneObject* ask = nullptr;
  for (const auto& o : tw.world().objects())
    if (o->name() == "Ask") ask = o.get();
  ASSERT_TRUE(ask);
  EXPECT_FALSE(ask->activeFlag()) << "the question is closed until asked";
  painter->Button_Clear_Click();
  EXPECT_TRUE(ask->activeFlag());
  Press(tw, 250, 100);  // a press on the question's backdrop paints nothing
  MoveTo(tw, 260, 120);
  Release(tw);
  EXPECT_EQ(*Layer().CurrentPixels(), afterFill);
  painter->Button_ClearNo_Click();
  EXPECT_FALSE(ask->activeFlag());
  EXPECT_EQ(*Layer().CurrentPixels(), afterFill);
  painter->Button_Clear_Click();
  painter->Button_ClearYes_Click();
  EXPECT_FALSE(ask->activeFlag());
  EXPECT_TRUE(Painted(Layer()).empty());
  painter->Undo();
  EXPECT_EQ(*Layer().CurrentPixels(), afterFill) << "a clear can be undone too";
}

TEST_F(PainterPage, EachPageKeepsItsColoursAcrossPagesAndVisits) {
  painter->UseFill();
  GameController::SetGameColor({1, 0, 0, 1});
  TapAt(250, 300);
  const auto house = *Layer().CurrentPixels();
  painter->NextPage();
  EXPECT_EQ(SceneObject::Find("Number")->Get<Text>()->text, "2 / 2");
  EXPECT_EQ(SceneObject::Find("Outline")->Get<WorldPicture>()->sprite->path(), "Colouring/page_ta");
  EXPECT_TRUE(Painted(Layer()).empty()) << "a new page is white";
  Press(tw, 60, 60);
  Release(tw);
  const auto letter = *Layer().CurrentPixels();
  painter->NextPage();  // round to the first
  EXPECT_EQ(*Layer().CurrentPixels(), house);
  painter->PreviousPage();
  EXPECT_EQ(*Layer().CurrentPixels(), letter);
  // Away and back: the page shown last, as it was.
  tw.world().LoadSceneNow(0);
  tw.Frames(1);
  EXPECT_EQ(SceneObject::Find("Outline")->Get<WorldPicture>()->sprite->path(), "Colouring/page_ta");
  EXPECT_EQ(*TextureOf("Layer").CurrentPixels(), letter);
}

TEST_F(PainterTest, NeverWritesAPictureFromTheStoreNorBesideEveryCollider) {
  TestWorld tw;  // 800 x 480: 48 pixels a unit, the origin at (400, 240)
  tw.LoadScenes({{"S", Scene({
                           R"({"name": "PaintCamera", "position": [0, 0, -10], "components": [
                               {"type": "Camera", "isMain": true, "halfHeight": 5}, {"type": "Painter", "brushWidth": 1}]})",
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
