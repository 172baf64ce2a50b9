// Effects described in a scene file: how they move an element over their
// length, what they draw over the interface, that they end, stand still with
// time stopped, and never move what a touch hits.
#include "platform/effect.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/effect_drawing.h"
#include "engine/layout.h"
#include "platform/game_time.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

// A card at the centre (200 x 200 window pixels at 800 x 480) that counts
// its clicks through its own Effect's Play, and a burst effect.
const char* kScene = R"({"objects": [
  {"name": "Card", "components": [
    {"type": "InterfaceRect", "size": [200, 200]},
    {"type": "Image", "sprite": "UI/panel"},
    {"type": "Button", "onPress": [{"target": "Burst", "component": "Effect", "operation": "Play"}]}]},
  {"name": "Burst", "components": [
    {"type": "Effect", "duration": 0.5, "bounce": 0.2, "shake": 10, "particle": "Props/star",
     "particleCount": 6, "particleLife": 0.8, "text": "Hebat!"}]}]})";

class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.LoadScenes({{"A", kScene}});
    tw.Frames(1);
    effect = SceneObject::Find("Burst")->Get<Effect>();
    card = SceneObject::Find("Card");
  }
  const std::vector<DrawCommand>& Drawn() { return tw.world().lastDrawList().commands; }
  Rect CardImage() {
    for (const auto& c : Drawn())
      if (c.kind == DrawCommand::Kind::Image && c.texture && c.dst.width > 100) return c.dst;
    return {};
  }
  TestWorld tw;
  Effect* effect = nullptr;
  SceneObject* card = nullptr;
};

TEST(EffectMotionTest, SwellsAndSwaysOverItsDurationThenRests) {
  Effect e;
  e.duration = 1;
  e.bounce = 0.2f;
  e.shake = 10;
  e.shakes = 2;
  struct Case {
    double at;
    float scale, dx;
  };
  const Case cases[] = {{0, 1, 0}, {0.125, 1.0765f, 8.75f}, {0.5, 1.2f, 0}, {1, 1, 0}, {3, 1, 0}};
  for (const auto& c : cases) {
    const ElementMotion m = EffectMotion(e, c.at);
    EXPECT_NEAR(m.scale, c.scale, 1e-3) << c.at;
    EXPECT_NEAR(m.dx, c.dx, 0.05) << c.at;
  }
}

TEST_F(EffectTest, AClickPlaysItOnItsTargetForItsLengthAndDrawsOverTheElement) {
  const Rect still = CardImage();
  const std::size_t stillCount = Drawn().size();
  tw.Tap(400, 240);
  EXPECT_TRUE(effect->running());
  EXPECT_EQ(effect->RunningOn(), std::vector<std::string>{"Burst"}) << "Play with no target plays on its own object";
  effect->Play(card);
  tw.Frames(15);  // 0.25 s: mid-swell
  EXPECT_EQ(effect->RunningOn(), (std::vector<std::string>{"Burst", "Card"}));
  const Rect swollen = CardImage();
  EXPECT_GT(swollen.width, still.width * 1.15f);
  EXPECT_GT(Drawn().size(), stillCount + 6) << "stars and the text over the card";
  // What a touch hits stays where it was.
  const Rect hit = UiRect(*card, 800, 480);
  EXPECT_EQ(hit.width, still.width);
  EXPECT_EQ(hit.x, still.x);
  tw.Frames(60);  // past its length (0.8 s)
  EXPECT_FALSE(effect->running());
  EXPECT_EQ(CardImage().width, still.width);
  EXPECT_EQ(Drawn().size(), stillCount);
}

TEST_F(EffectTest, StandsStillWhileTimeIsStopped) {
  effect->Play(card);
  tw.Frames(10);
  Time::SetScale(0);
  tw.Frames(1);
  const auto frozen = Drawn();
  tw.Frames(30);
  EXPECT_TRUE(effect->running());
  ASSERT_EQ(Drawn().size(), frozen.size());
  for (std::size_t i = 0; i < frozen.size(); ++i) {
    EXPECT_EQ(Drawn()[i].dst.x, frozen[i].dst.x) << i;
    EXPECT_EQ(Drawn()[i].dst.y, frozen[i].dst.y) << i;
  }
  Time::SetScale(1);
  tw.Frames(60);
  EXPECT_FALSE(effect->running());
}

TEST_F(EffectTest, ATargetThatGoesEndsItsPlay) {
  effect->Play(card);
  tw.Frames(2);
  SceneObject::Destroy(card);
  tw.Frames(2);
  EXPECT_FALSE(effect->running());
  EXPECT_TRUE(effect->RunningOn().empty());
}

// The demo of every element shows an Effect too: the star swells with a
// halo, stars and "Hebat!" when tapped, and rests again.
TEST(EffectInTheDemo, TheStarOfTheDemoSceneCheers) {
  std::ifstream file(std::string(HJ_SOURCE_DIR) + "/scenes/DemoScene.json");
  std::stringstream text;
  text << file.rdbuf();
  TestWorld tw;
  tw.LoadScenes({{"DemoScene", text.str()}});
  tw.Frames(1);
  SceneObject* star = SceneObject::Find("Cheer");
  ASSERT_TRUE(star);
  auto* effect = star->Get<Effect>();
  ASSERT_TRUE(effect);
  EXPECT_FALSE(effect->running());
  const Rect r = UiRect(*star, 800, 480);
  tw.Tap(r.x + r.width / 2, r.y + r.height / 2);
  tw.Frames(10);
  EXPECT_EQ(effect->RunningOn(), std::vector<std::string>{"Cheer"});
  bool cheer = false;
  for (const auto& c : tw.world().lastDrawList().commands) cheer |= c.kind == DrawCommand::Kind::Text && c.text == "Hebat!";
  EXPECT_TRUE(cheer);
  tw.Frames(static_cast<int>(effect->Length() * 60) + 2);
  EXPECT_FALSE(effect->running());
}

}  // namespace
}  // namespace hj::test
