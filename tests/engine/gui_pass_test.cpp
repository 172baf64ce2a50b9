// The immediate-mode GUI's pass on its own: a click is a press and a release
// over the same button, across frames; groups move and clip what they hold.
#include <gtest/gtest.h>

#include <optional>

#include "engine/gui_pass.h"

namespace hj {
namespace {

struct Step {
  std::optional<Vector2> press, release;
  bool cancel = false;
};

// Runs one frame per step with two buttons side by side, A at (0,0) and B at
// (100,0), 80 x 40 each; returns which clicked in the last frame.
std::pair<bool, bool> Clicks(const std::vector<Step>& steps) {
  GuiPass pass;
  bool a = false, b = false, held = false;
  for (const auto& s : steps) {
    pass.StartInput();
    if (s.press) {
      pass.Pressed(*s.press);
      held = true;
    }
    if (s.cancel) pass.Cancel();
    if (s.release) {
      pass.Released(*s.release);
      held = false;
    }
    pass.Begin(held);
    a = pass.Button({0, 0, 80, 40}, nullptr, "A", {});
    b = pass.Button({100, 0, 80, 40}, nullptr, "B", {});
    pass.End();
  }
  return {a, b};
}

TEST(GuiPass, AClickIsAPressAndAReleaseOverTheSameButton) {
  const Vector2 onA{10, 10}, onB{110, 10}, off{300, 300};
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool a, b;
  } cases[] = {
      {"press and release on A in one frame", {{onA, onA}}, true, false},
      {"press on A, release on A a frame later", {{onA, {}}, {{}, onA}}, true, false},
      {"press on A, release on B", {{onA, {}}, {{}, onB}}, false, false},
      {"press off every button, release on B", {{off, {}}, {{}, onB}}, false, false},
      {"press on A, the press cancelled, release on A", {{onA, {}}, {{}, onA, true}}, false, false},
      {"press on B, release on B", {{onB, {}}, {{}, onB}}, false, true},
  };
  for (const auto& c : cases) {
    auto [a, b] = Clicks(c.steps);
    EXPECT_EQ(a, c.a) << c.what;
    EXPECT_EQ(b, c.b) << c.what;
  }
}

TEST(GuiPass, GroupsMoveAndClipWhatTheyHoldAndTheLastPassIsKept) {
  GuiPass pass;
  pass.StartInput();
  pass.Begin(false);
  pass.BeginGroup({50, 20, 100, 100});
  pass.Button({10, 10, 40, 40}, nullptr, "inside", {});
  pass.Button({80, 0, 40, 40}, nullptr, "half out", {});
  pass.Button({200, 0, 40, 40}, nullptr, "outside", {});
  pass.EndGroup();
  pass.Button({0, 0, 10, 10}, nullptr, "top level", {});
  pass.End();
  const auto& b = pass.lastButtons();
  ASSERT_EQ(b.size(), 3u);  // the one wholly outside its group is not there to press
  EXPECT_EQ(b[0].label, "inside");
  EXPECT_FLOAT_EQ(b[0].rect.x, 60);
  EXPECT_FLOAT_EQ(b[0].rect.y, 30);
  EXPECT_EQ(b[0].group, 0);
  EXPECT_FLOAT_EQ(b[1].rect.x, 130);
  EXPECT_FLOAT_EQ(b[1].rect.width, 20);  // clipped at the group's right edge
  EXPECT_EQ(b[2].group, -1);
  EXPECT_EQ(pass.commands().size(), 3u);  // one label each; no pictures

  // A new pass starts empty, and the skin set in the last is gone.
  pass.skin = std::make_shared<GuiSkin>();
  pass.StartInput();
  pass.Begin(false);
  EXPECT_EQ(pass.skin, nullptr);
  pass.End();
  EXPECT_TRUE(pass.lastButtons().empty());
}

}  // namespace
}  // namespace hj
