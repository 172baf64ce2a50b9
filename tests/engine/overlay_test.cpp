// Overlays: drawn after the scene and its GUI; one that covers the screen at
// the start of a frame takes all of that frame's presses, releases and Back
// key, even if it stops covering within the frame; one that claims a press
// keeps its release too.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "probe.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

class TestOverlay : public Overlay {
 public:
  bool covers = false;
  Rect claim;  // presses here are its own while it does not cover
  bool closeOnPress = false;
  std::vector<InputEvent::Kind> taken;
  bool Covers() const override { return covers; }
  bool Claims(float x, float y, int, int) const override { return claim.Contains(x, y); }
  void TakeInput(const InputEvent& e, int, int) override {
    taken.push_back(e.kind);
    if (closeOnPress && e.kind == InputEvent::Kind::PointerDown) covers = false;
  }
  void Draw(std::vector<DrawCommand>& out, int w, int h) const override {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Rect;
    d.dst = {0, 0, 1, 1};
    d.color = {1, 0, 1, 1};
    out.push_back(d);
  }
};

const char* kScene = R"({"objects": [{"name": "P", "components": [
  {"type": "InterfaceRect", "fill": true}, {"type": "Probe"},
  {"type": "Button", "onPress": [{"operation": "Bump"}]}]}]})";

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbe(Registry());
    tw.LoadScenes({{"A", kScene}});
    tw.world().AddOverlay(overlay);
    tw.Frames(1);
    probe = SceneObject::Find("P")->Get<Probe>();
    base = probe->counter;  // counts frames too: compare clicks by Bump only
  }
  int Clicks() { return probe->counter - base - frames; }
  void Frame() {
    tw.Frames(1);
    ++frames;
  }
  TestWorld tw;
  std::shared_ptr<TestOverlay> overlay = std::make_shared<TestOverlay>();
  Probe* probe = nullptr;
  int base = 0, frames = 0;
};

TEST_F(OverlayTest, ACoveringOverlayTakesTheWholeFrameAndDrawsLast) {
  overlay->covers = true;
  overlay->closeOnPress = true;
  // Press, release and Back in one frame: the first closes it, the rest are still its.
  tw.world().QueueInput({InputEvent::Kind::PointerDown, 50, 50, 0});
  tw.world().QueueInput({InputEvent::Kind::PointerUp, 50, 50, 0});
  tw.world().QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(Key::Escape)});
  Frame();
  EXPECT_FALSE(overlay->covers);
  EXPECT_EQ(overlay->taken.size(), 3u);
  EXPECT_FALSE(Input::KeyWentDown(Key::Escape));
  EXPECT_EQ(Clicks(), 0);
  // Last of all, but for the keyboard's ring when it is on something.
  const auto& cmds = tw.world().lastDrawList().commands;
  const std::size_t ring = tw.world().focus().focused() ? 8 : 0;  // the ring's pieces
  ASSERT_GT(cmds.size(), ring);
  EXPECT_EQ(cmds[cmds.size() - 1 - ring].color, (Color{1, 0, 1, 1}));

  tw.Tap(50, 50);
  frames += 2;
  EXPECT_EQ(Clicks(), 1) << "not covering: the scene has its touches again";
}

TEST_F(OverlayTest, AClaimedPressKeepsItsReleaseAndAHeldScenePressEndsWithoutAClick) {
  overlay->claim = {0, 0, 100, 40};
  tw.Tap(50, 20);
  frames += 2;
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(overlay->taken, (std::vector<InputEvent::Kind>{InputEvent::Kind::PointerDown,
                                                           InputEvent::Kind::PointerUp}));

  tw.world().QueueInput({InputEvent::Kind::PointerDown, 200, 200, 0});
  Frame();
  EXPECT_TRUE(Input::PointerHeld(0));
  overlay->covers = true;  // it comes up while the scene's press is held
  tw.world().QueueInput({InputEvent::Kind::PointerUp, 200, 200, 0});
  Frame();
  EXPECT_FALSE(Input::PointerHeld(0));
  EXPECT_EQ(Clicks(), 0);
}

}  // namespace
}  // namespace hj::test
