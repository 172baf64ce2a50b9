// The keyboard's focus: Tab in reading order, arrows to the nearest thing
// that way, Enter and Space as a tap on the focused thing's centre, the ring
// only after a key, a question's buttons taking the ring and giving it back,
// and a covering overlay's stops alone.
#include <gtest/gtest.h>

#include "platform/gui.h"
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

// The name of what the ring is on; empty when nothing.
std::string FocusedName(const TestWorld& tw) {
  const FocusTarget* f = tw.world().focus().focused();
  return f ? f->name : "";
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
  void Key(hj::Key k) { tw.PressKey(k); }
  std::string Focused() const { return FocusedName(tw); }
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
  tw.KeyDown(Key::Shift);
  Key(Key::Tab);
  EXPECT_EQ(Focused(), "D");
  Key(Key::Tab);
  EXPECT_EQ(Focused(), "C");
  tw.KeyUp(Key::Shift);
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

// A corner button over a row that lies far to its right (one of the row a
// little higher than the others), and a button at the foot below the corner.
TEST(KeyboardFocusArrows, UpFromARowOffToTheSideReachesTheCornerButLeftFromTheFootDoesNot) {
  RegisterProbe(Registry());
  TestWorld tw;
  tw.LoadScenes({{"R", R"({"objects": [{"name": "P", "components": [{"type": "Probe"}]},)" + ButtonJson("Corner", 60, 40, 1) +
                           "," + ButtonJson("R1", 300, 150, 1) + "," + ButtonJson("R2", 450, 148, 1) + "," +
                           ButtonJson("R3", 600, 150, 1) + "," + ButtonJson("Foot", 120, 400, 1) + "]}"}});
  tw.Frames(1);
  tw.PressKey(Key::Tab);
  ASSERT_EQ(FocusedName(tw), "Corner");
  struct Step {
    int tabs;  // Tabs first, in reading order Corner, R1, R2, R3, Foot
    hj::Key arrow;
    const char* to;
  };
  for (const Step& s : {Step{3, Key::Up, "Corner"},  // R3: R2, 2 px higher, is not above it
                        Step{2, Key::Up, "Corner"},  // R2: R1 and R3 are not above it
                        Step{1, Key::Up, "Corner"},  // R1
                        Step{1, Key::Right, "R2"}, Step{0, Key::Right, "R3"}, Step{0, Key::Right, "R3"},
                        Step{1, Key::Left, "Foot"},  // Foot: the corner is above, not to the left
                        Step{0, Key::Up, "Corner"}, Step{0, Key::Down, "Foot"}}) {
    for (int i = 0; i < s.tabs; ++i) tw.PressKey(Key::Tab);
    const std::string from = FocusedName(tw);
    tw.PressKey(s.arrow);
    EXPECT_EQ(FocusedName(tw), s.to) << KeyName(s.arrow) << " from " << from;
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
  std::vector<std::string> seen;
  tw.PressKey(Key::Tab);
  for (int i = 0; i < 5; ++i) {
    const FocusTarget* f = tw.world().focus().focused();
    ASSERT_TRUE(f);
    seen.push_back(f->kind == FocusTarget::Kind::GuiButton ? "gui" + std::to_string(f->index) : f->name);
    if (i < 4) tw.PressKey(Key::Tab);
  }
  // The first row right to left (0 is drawn on the right), then the second,
  // then the focusable collider below; the drifting one is never a stop.
  EXPECT_EQ(seen, (std::vector<std::string>{"gui0", "gui1", "gui2", "gui3", "Collider"}));
  Events().clear();
  tw.PressKey(Key::Return);
  EXPECT_EQ(Events(), (std::vector<std::string>{"toy.touched"}));
  tw.PressKey(Key::Tab);
  tw.PressKey(Key::Tab);
  tw.PressKey(Key::Return);
  auto* grid = SceneObject::Find("Grid")->Get<GuiButtonGrid>();
  EXPECT_EQ(grid->lastPressed, 1);
  EXPECT_EQ(grid->pressCount, 1);
}

// Ten rows in a scrolling group that shows four, following the ring.
class ScrollList : public Component {
 public:
  float offset = 0;
  int pressed = -1;
  void OnGuiPass() override {
    static const GuiStyle kPlain{};
    Gui::BeginScrollingGroup({100, 100, 200, 200});
    for (int i = 0; i < 10; ++i) {
      const float top = static_cast<float>(i) * 50 - offset;
      if (Gui::Button({0, top, 200, 50}, "item" + std::to_string(i), kPlain)) pressed = i;
      if (Gui::FocusArrived()) offset += top < 0 ? top : std::max(0.0f, top + 50 - 200);
    }
    Gui::EndGroup();
  }
  static void Describe(Describer<ScrollList>& d) { d.State("offset", &ScrollList::offset); }
};

class KeyboardFocusScrolling : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbe(Registry());
    if (!Registry().Find("ScrollList")) Registry().Add<ScrollList>("ScrollList");
    tw.LoadScenes({{"S", R"({"objects": [{"name": "P", "components": [{"type": "Probe"}]},
      {"name": "L", "components": [{"type": "ScrollList"}]},)" +
                             ButtonJson("Above", 100, 20, 1) + "," + ButtonJson("Below", 400, 320, 100000) + "," +
                             R"({"name": "Question", "active": false, "children": [
      {"name": "Backdrop", "components": [{"type": "InterfaceRect", "fill": true}, {"type": "Button"}]},)" +
                             ButtonJson("Yes", 250, 400, 100) + "]}]}"}});
    tw.Frames(1);
    list = SceneObject::Find("L")->Get<ScrollList>();
  }
  // A key's down or up, and the frame that takes it.
  void KeyDown(hj::Key k) {
    tw.KeyDown(k);
    tw.Frames(1);
  }
  void KeyUp(hj::Key k) {
    tw.KeyUp(k);
    tw.Frames(1);
  }
  void Key(hj::Key k) { tw.PressKey(k); }
  std::string Focused() const { return FocusedName(tw); }
  TestWorld tw;
  ScrollList* list = nullptr;
};

TEST_F(KeyboardFocusScrolling, TabReadsTheListAsOneBlockAndTheListFollowsTheRing) {
  Key(Key::Tab);
  std::vector<std::string> order{Focused()};
  for (int i = 0; i < 12; ++i) {
    Key(Key::Tab);
    order.push_back(Focused());
    if (i == 5) {
      // item5 was out of view: the list has brought it whole into view, and the ring is round it.
      EXPECT_EQ(list->offset, 100);
      const FocusTarget* f = tw.world().focus().focused();
      ASSERT_TRUE(f);
      EXPECT_EQ(f->shown.y, 250);
      EXPECT_EQ(f->shown.height, 50);
    }
  }
  // Though items 5 to 9 lie below Below until scrolled to, the list reads as one block.
  EXPECT_EQ(order, (std::vector<std::string>{"Above", "item0", "item1", "item2", "item3", "item4", "item5", "item6",
                                             "item7", "item8", "item9", "Below", "Above"}));
  EXPECT_EQ(list->offset, 300);
}

TEST_F(KeyboardFocusScrolling, ArrowsGoOnOutOfViewEnterWaitsUntilItShowsAndTheListIsEnteredWhereItShows) {
  Key(Key::Tab);
  Key(Key::Down);
  EXPECT_EQ(Focused(), "item0");
  for (int i = 0; i < 3; ++i) Key(Key::Down);
  EXPECT_EQ(Focused(), "item3");
  EXPECT_EQ(list->offset, 0);
  // Down onto item4, out of view, and Enter in the very next frame: the
  // list has not drawn it in view yet, so nothing is pressed (not Below,
  // which lies where item4 was).
  KeyDown(Key::Down);
  EXPECT_EQ(Focused(), "item4");
  KeyUp(Key::Down);
  EXPECT_EQ(list->offset, 50);
  Key(Key::Return);
  tw.Frames(2);
  EXPECT_EQ(list->pressed, 4);

  list->pressed = -1;
  list->offset = 0;
  KeyDown(Key::Down);
  KeyDown(Key::Return);
  KeyUp(Key::Down);
  KeyUp(Key::Return);
  tw.Frames(2);
  EXPECT_EQ(Focused(), "item5");
  EXPECT_EQ(list->pressed, -1);
  EXPECT_LT(SceneObject::Find("P")->Get<Probe>()->counter, 100000) << "Below was pressed";

  // From outside, an arrow enters the list at what shows: item3 at the
  // bottom of the view, not item4 out of view level with Below.
  for (int i = 0; i < 5; ++i) Key(Key::Tab);
  ASSERT_EQ(Focused(), "Below");
  list->offset = 0;
  tw.Frames(1);
  Key(Key::Left);
  EXPECT_EQ(Focused(), "item3");
}

TEST_F(KeyboardFocusScrolling, ItemsOutOfViewAreNotStopsWhileSomethingCoversTheList) {
  SceneObject* question = nullptr;
  for (const auto& o : tw.world().objects())
    if (o->name() == "Question") question = o.get();
  ASSERT_TRUE(question);
  question->SetActive(true);
  tw.Frames(1);
  std::vector<FocusTarget> targets = tw.world().focus().Targets();
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].name, "Yes");
}

}  // namespace
}  // namespace hj::test
