// The keyboard's focus: Tab in reading order, arrows to the nearest thing
// that way, Enter and Space as a tap on the focused thing's centre, the ring
// only after a key, a question's buttons taking the ring and giving it back,
// and a covering overlay's stops alone.
#include <gtest/gtest.h>

#include "platform/gui_grid.h"
#include "platform/input.h"
#include "probe.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

// A button in the 800 x 480 space (window 800 x 480: one pixel each) that adds n to P's counter.
std::string ButtonJson(const std::string& name, float x, float y, int n, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "components": [{"type": "InterfaceRect", "anchor": [0, 0], "position": [)" +
         std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [100, 60]},
     {"type": "Button")" + extra + R"(, "onPress": [{"target": "P", "component": "Probe", "operation": "Add", "argument": )" +
         std::to_string(n) + "}]}]}";
}

// Two rows of two, a backdrop that only stops presses, and a question with
// yes and no over it (inactive until opened).
const std::string kScene = R"({"objects": [{"name": "P", "components": [{"type": "Probe"}]},)" +
                           ButtonJson("B", 400, 100, 2) + "," + ButtonJson("A", 100, 100, 1) + "," +
                           ButtonJson("C", 100, 300, 100) + "," + ButtonJson("D", 400, 300, 1000) + "," +
                           R"({"name": "Question", "active": false, "children": [
  {"name": "Backdrop", "components": [{"type": "InterfaceRect", "fill": true}, {"type": "Button"}]},)" +
                           ButtonJson("Yes", 250, 400, 10000) + "," +
                           ButtonJson("No", 550, 400, 100000, R"(, "focusFirst": true)") + "]}]}";

class KeyboardFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbe(Registry());
    tw.LoadScenes({{"A", kScene}});
    tw.Frames(1);
    probe = SceneObject::Find("P")->Get<Probe>();
    for (const auto& o : tw.world().objects())
      if (o->name() == "Question") question = o.get();
  }
  void Key(hj::Key k) {
    tw.world().QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(k)});
    tw.Frames(1);
    tw.world().QueueInput({InputEvent::Kind::KeyUp, 0, 0, static_cast<int>(k)});
    tw.Frames(1);
  }
  std::string Focused() {
    const FocusTarget* f = tw.world().focus().focused();
    return f ? f->name : "";
  }
  // The probe counts frames, and the buttons add their own numbers.
  int Counter() { return probe->counter; }
  TestWorld tw;
  Probe* probe = nullptr;
  SceneObject* question = nullptr;
};

TEST_F(KeyboardFocusTest, NoRingUntilAKeyThenTabGoesInReadingOrderBothWays) {
  EXPECT_FALSE(tw.world().focus().shown());
  EXPECT_EQ(Focused(), "");
  Key(Key::Tab);  // shows the ring where it starts, moves nothing
  EXPECT_TRUE(tw.world().focus().shown());
  EXPECT_EQ(Focused(), "A");
  std::vector<std::string> order;
  for (int i = 0; i < 4; ++i) {
    Key(Key::Tab);
    order.push_back(Focused());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"B", "C", "D", "A"}));
  tw.world().QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(Key::Shift)});
  Key(Key::Tab);
  EXPECT_EQ(Focused(), "D");
  Key(Key::Tab);
  EXPECT_EQ(Focused(), "C");
  tw.world().QueueInput({InputEvent::Kind::KeyUp, 0, 0, static_cast<int>(Key::Shift)});
  Key(Key::Tab);
  EXPECT_EQ(Focused(), "D");
}

TEST_F(KeyboardFocusTest, ArrowsGoToTheNearestThingThatWayAndStopAtTheEdge) {
  Key(Key::Tab);
  struct Case {
    hj::Key arrow;
    const char* to;
  };
  for (const Case& c : {Case{Key::Right, "B"}, Case{Key::Right, "B"}, Case{Key::Down, "D"}, Case{Key::Left, "C"},
                        Case{Key::Down, "C"}, Case{Key::Up, "A"}, Case{Key::Up, "A"}, Case{Key::Left, "A"}}) {
    Key(c.arrow);
    EXPECT_EQ(Focused(), c.to) << KeyName(c.arrow);
  }
}

TEST_F(KeyboardFocusTest, EnterAndSpacePressTheFocusedButtonAsATapWould) {
  Key(Key::Return);  // only shows the ring
  int before = Counter();
  Key(Key::Return);
  EXPECT_EQ(Counter() - before - 2, 1);  // A
  Key(Key::Right);
  before = Counter();
  Key(Key::Space);
  EXPECT_EQ(Counter() - before - 2, 2);  // B
  EXPECT_TRUE(tw.world().focus().shown());
}

TEST_F(KeyboardFocusTest, ATouchHidesTheRingAndTheNextKeyShowsItWhereItWas) {
  Key(Key::Tab);
  Key(Key::Tab);
  ASSERT_EQ(Focused(), "B");
  tw.Tap(5, 470);  // on nothing
  EXPECT_FALSE(tw.world().focus().shown());
  EXPECT_EQ(tw.world().focus().focused(), nullptr);
  const int before = Counter();
  Key(Key::Return);  // shows, does not press
  EXPECT_EQ(Counter() - before, 2);
  EXPECT_EQ(Focused(), "B");
}

TEST_F(KeyboardFocusTest, AQuestionTakesTheRingOnItsMarkedButtonAndGivesItBack) {
  Key(Key::Tab);
  Key(Key::Down);
  ASSERT_EQ(Focused(), "C");
  question->SetActive(true);
  tw.Frames(1);
  EXPECT_EQ(Focused(), "No");  // the buttons under the backdrop are out of reach
  std::vector<std::string> order;
  for (int i = 0; i < 3; ++i) {
    Key(Key::Tab);
    order.push_back(Focused());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Yes", "No", "Yes"}));
  question->SetActive(false);
  tw.Frames(1);
  EXPECT_EQ(Focused(), "C");
}

TEST_F(KeyboardFocusTest, TheRingIsDrawnLastAroundTheFocusedThing) {
  Key(Key::Tab);
  const auto& cmds = tw.world().lastDrawList().commands;
  ASSERT_GE(cmds.size(), 8u);
  const Rect a = tw.world().focus().focused()->rect;
  // Eight pieces of one small picture around the thing, none over its middle.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (std::size_t i = cmds.size() - 8; i < cmds.size(); ++i) {
    const DrawCommand& piece = cmds[i];
    ASSERT_TRUE(piece.texture);
    EXPECT_EQ(piece.texture, cmds.back().texture);
    EXPECT_LT(piece.texture->width(), 64) << "a large target needs no larger picture";
    EXPECT_FALSE(piece.dst.Contains(a.x + a.width / 2, a.y + a.height / 2));
    x0 = std::min(x0, piece.dst.x), y0 = std::min(y0, piece.dst.y);
    x1 = std::max(x1, piece.dst.x + piece.dst.width), y1 = std::max(y1, piece.dst.y + piece.dst.height);
  }
  EXPECT_LT(x0, a.x);
  EXPECT_LT(y0, a.y);
  EXPECT_GT(x1, a.x + a.width);
  EXPECT_GT(y1, a.y + a.height);
  // Opaque on its band, clear inside, where the button shows through.
  auto px = cmds.back().texture->data()->pixels();
  const int w = cmds.back().texture->width();
  EXPECT_EQ((*px)[(static_cast<std::size_t>(w / 2) * w + w / 2) * 4 + 3], 0);
  int opaque = 0;
  for (int x = 0; x < w / 2; ++x) opaque += (*px)[(static_cast<std::size_t>(w / 2) * w + x) * 4 + 3] == 255;
  EXPECT_GT(opaque, 3);
}

class StopOverlay : public Overlay {
 public:
  bool covers = true;
  std::vector<InputEvent> taken;
  bool Covers() const override { return covers; }
  std::vector<FocusStop> FocusStops(int, int) const override {
    return {{{100, 200, 200, 80}, 0, false}, {{500, 200, 200, 80}, 0, true}};
  }
  void TakeInput(const InputEvent& e, int, int) override { taken.push_back(e); }
  void Draw(std::vector<DrawCommand>&, int, int) const override {}
};

TEST_F(KeyboardFocusTest, ACoveringOverlayOffersOnlyItsStopsAndEnterTapsTheirCentre) {
  auto overlay = std::make_shared<StopOverlay>();
  tw.world().AddOverlay(overlay);
  Key(Key::Tab);
  const FocusTarget* f = tw.world().focus().focused();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->kind, FocusTarget::Kind::Overlay);
  EXPECT_EQ(f->rect.x, 500);  // the marked stop
  Key(Key::Tab);
  EXPECT_EQ(tw.world().focus().focused()->rect.x, 100);
  const int before = Counter();
  overlay->taken.clear();
  Key(Key::Return);
  EXPECT_EQ(Counter() - before, 2);  // nothing beneath was pressed
  std::vector<InputEvent::Kind> kinds;
  for (const auto& e : overlay->taken)
    if (e.kind == InputEvent::Kind::PointerDown || e.kind == InputEvent::Kind::PointerUp) {
      kinds.push_back(e.kind);
      EXPECT_EQ(e.x, 200);
      EXPECT_EQ(e.y, 240);
    }
  EXPECT_EQ(kinds, (std::vector<InputEvent::Kind>{InputEvent::Kind::PointerDown, InputEvent::Kind::PointerUp}));
  overlay->covers = false;
  tw.Frames(1);
  EXPECT_EQ(Focused(), "A");
}

TEST(KeyboardFocusGui, ARightToLeftGridReadsRightToLeftAndEnterPressesTheGuiButton) {
  RegisterProbe(Registry());
  TestWorld tw;
  tw.LoadScenes({{"G", R"({"objects": [{"name": "Grid", "components": [{"type": "GuiButtonGrid",
     "pictures": ["UI/btn_home", "UI/btn_back", "UI/btn_next", "UI/btn_home"], "columns": 2, "rightToLeft": true,
     "anchor": [0, 0], "position": [100, 100], "size": [200, 200], "cellSize": [100, 100]}]},
    {"name": "Collider", "position": [0, -3, 0], "components": [{"type": "CollisionQuad", "size": [1, 1], "focusable": true},
      {"type": "Probe", "label": "toy"}]},
    {"name": "Drifter", "position": [3, -3, 0], "components": [{"type": "CollisionQuad", "size": [1, 1]}]},
    {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "isMain": true}]}]})"}});
  tw.Frames(1);
  auto key = [&](hj::Key k) {
    tw.world().QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(k)});
    tw.Frames(1);
    tw.world().QueueInput({InputEvent::Kind::KeyUp, 0, 0, static_cast<int>(k)});
    tw.Frames(1);
  };
  std::vector<std::string> seen;
  key(Key::Tab);
  for (int i = 0; i < 5; ++i) {
    const FocusTarget* f = tw.world().focus().focused();
    ASSERT_TRUE(f);
    seen.push_back(f->kind == FocusTarget::Kind::GuiButton ? "gui" + std::to_string(f->index) : f->name);
    if (i < 4) key(Key::Tab);
  }
  // The first row right to left (0 is drawn on the right), then the second,
  // then the focusable collider below; the drifting one is never a stop.
  EXPECT_EQ(seen, (std::vector<std::string>{"gui0", "gui1", "gui2", "gui3", "Collider"}));
  Events().clear();
  key(Key::Return);
  EXPECT_EQ(Events(), (std::vector<std::string>{"toy.touched"}));
  key(Key::Tab);
  key(Key::Tab);
  key(Key::Return);
  auto* grid = SceneObject::Find("Grid")->Get<GuiButtonGrid>();
  EXPECT_EQ(grid->lastPressed, 1);
  EXPECT_EQ(grid->pressCount, 1);
}

}  // namespace
}  // namespace hj::test
