// Every bundled scene at several window shapes, by the keyboard alone: from
// where the ring first shows, Tab goes round every pressable thing, the
// arrow keys reach every one of them and come back, and Up and Down are
// never dead while something lies that way. The walk presses real
// keys, one step at a time towards the nearest thing not visited yet, so a
// board that scrolls after the ring is walked as a child would find it.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "core/game_controller.h"
#include "platform/input.h"
#include "platform/process_state.h"
#include "platform/random.h"
#include "pressable.h"
#include "support/dump_reading.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

struct Case {
  std::string scene;
  int category = -1;  // the board's category, where the scene reads one
  int width = 800, height = 480;
  std::string opened;  // an object tapped, or "Escape" pressed, before the walk: a question over the scene
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.scene << (c.category >= 0 ? " category " + std::to_string(c.category) : "")
      << (c.opened.empty() ? "" : " after " + c.opened) << " at " << c.width << "x" << c.height;
}

constexpr Key kArrows[] = {Key::Up, Key::Down, Key::Left, Key::Right};

int IndexOf(const std::vector<FocusTarget>& targets, const FocusTarget& t) {
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (targets[i].SameAs(t)) return static_cast<int>(i);
  return -1;
}

// The arrow keys' graph over the screen's things as they are now: the keys
// from `from` to the nearest one `wanted` picks; none when none is reached.
std::optional<std::vector<Key>> PathTo(const std::vector<FocusTarget>& targets, int from,
                                       const std::function<bool(int)>& wanted) {
  std::map<int, std::pair<int, Key>> cameFrom{{from, {-1, Key::None}}};
  std::deque<int> queue{from};
  while (!queue.empty()) {
    const int at = queue.front();
    queue.pop_front();
    if (at != from && wanted(at)) {
      std::vector<Key> keys;
      for (int i = at; i != from; i = cameFrom[i].first) keys.insert(keys.begin(), cameFrom[i].second);
      return keys;
    }
    for (Key k : kArrows) {
      const int to = KeyboardFocus::ArrowStep(targets, at, k);
      if (to >= 0 && !cameFrom.count(to)) {
        cameFrom[to] = {at, k};
        queue.push_back(to);
      }
    }
  }
  return std::nullopt;
}

// The screen's things, where they lie and where each arrow goes from them,
// for a failure's message.
std::string Graph(const std::vector<FocusTarget>& targets) {
  std::ostringstream out;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Rect& r = targets[i].rect;
    out << "\n  " << i << " " << Describe(targets[i]) << " " << targets[i].texturePath << " [" << r.x << ", " << r.y
        << ", " << r.width << ", " << r.height << "]";
    for (Key k : kArrows) out << " " << KeyName(k) << ":" << KeyboardFocus::ArrowStep(targets, static_cast<int>(i), k);
  }
  return out.str();
}

class KeyboardReach : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ProcessState::ResetAll();
    Random::Seed(7);
    if (GetParam().category >= 0) GameController::SetCategory(GetParam().category);
    tw = std::make_unique<TestWorld>(GetParam().width, GetParam().height);
    ASSERT_TRUE(tw->LoadBundled(GetParam().scene));
    tw->Frames(3);
    if (GetParam().opened == "Escape") {
      tw->PressBack();
    } else if (!GetParam().opened.empty()) {
      tw->TapObject(GetParam().opened);
    }
    tw->Frames(GetParam().opened.empty() ? 0 : 60);  // a panel slides in
  }
  void TearDown() override {
    tw.reset();
    ProcessState::ResetAll();
  }
  // A key as a child presses it, and a frame for what follows the ring.
  void Press(Key k) { tw->PressKey(k); }
  const FocusTarget* Focused() { return tw->world().focus().focused(); }
  // One arrow towards the nearest thing `wanted` picks, checked against the
  // graph; false when no arrow leads to one.
  bool StepTowards(const std::function<bool(const FocusTarget&)>& wanted, std::string& keysSoFar) {
    const auto now = tw->world().focus().Targets();
    const int at = IndexOf(now, *Focused());
    EXPECT_GE(at, 0) << "the ring is on something that is no stop: " << Describe(*Focused());
    if (at < 0) return false;
    auto keys = PathTo(now, at, [&](int i) { return wanted(now[i]); });
    if (!keys) return false;
    const int expected = KeyboardFocus::ArrowStep(now, at, keys->front());
    Press(keys->front());
    keysSoFar += std::string(KeyName(keys->front())) + " ";
    EXPECT_TRUE(Focused() && Focused()->SameAs(now[expected]))
        << KeyName(keys->front()) << " took the ring from " << Describe(now[at]) << " to "
        << (Focused() ? Describe(*Focused()) : "nothing") << ", not to " << Describe(now[expected]);
    return Focused() && Focused()->SameAs(now[expected]);
  }
  std::unique_ptr<TestWorld> tw;
};

TEST_P(KeyboardReach, TabGoesRoundEveryPressableThingAndTheArrowsReachEachAndComeBack) {
  // With a question open, what it offers (what lies under its backdrop is
  // out of reach); else everything the scene's objects offer.
  std::set<std::string> pressable = Pressable(tw->world());
  if (!GetParam().opened.empty()) {
    pressable.clear();
    for (const auto& t : tw->world().focus().Targets()) pressable.insert(Describe(t));
    ASSERT_LT(pressable.size(), Pressable(tw->world()).size()) << "no question covers the scene";
  }
  if (!Focused()) Press(Key::Tab);  // shows the ring where it starts (the Back key shows it too)
  ASSERT_TRUE(Focused());
  const FocusTarget first = *Focused();

  std::set<std::string> byTab{Describe(first)};
  for (std::size_t i = 0; i < pressable.size(); ++i) {
    Press(Key::Tab);
    ASSERT_TRUE(Focused());
    byTab.insert(Describe(*Focused()));
  }
  EXPECT_TRUE(Focused()->SameAs(first)) << "Tab came round to " << Describe(*Focused()) << ", not to "
                                        << Describe(first);
  EXPECT_EQ(byTab, pressable);

  // Up and Down are never dead keys while something shows above or below
  // (its middle past the thing's edge): a child at a board's top row sees
  // the back button up there, though far to the side.
  {
    const auto now = tw->world().focus().Targets();
    for (std::size_t i = 0; i < now.size(); ++i) {
      const Rect& a = now[i].shown;
      if (a.width <= 0) continue;
      bool above = false, below = false;
      for (const auto& t : now) {
        if (!t.tappable || t.shown.width <= 0) continue;
        const float middle = t.shown.y + t.shown.height / 2;
        above = above || middle < a.y;
        below = below || middle > a.y + a.height;
      }
      const int at = static_cast<int>(i);
      EXPECT_TRUE(!above || KeyboardFocus::ArrowStep(now, at, Key::Up) >= 0)
          << "Up from " << Describe(now[i]) << " goes nowhere" << Graph(now);
      EXPECT_TRUE(!below || KeyboardFocus::ArrowStep(now, at, Key::Down) >= 0)
          << "Down from " << Describe(now[i]) << " goes nowhere" << Graph(now);
    }
  }

  std::vector<FocusTarget> visited{first};
  auto seen = [&](const FocusTarget& t) {
    for (const auto& v : visited)
      if (v.SameAs(t)) return true;
    return false;
  };
  std::string keys;
  for (int guard = 0; guard < 1000 && StepTowards([&](const FocusTarget& t) { return !seen(t); }, keys); ++guard)
    if (!seen(*Focused())) visited.push_back(*Focused());
  std::set<std::string> byArrows;
  for (const auto& v : visited) byArrows.insert(Describe(v));
  EXPECT_EQ(byArrows, pressable) << "by arrows from " << Describe(first) << ": " << keys
                                 << Graph(tw->world().focus().Targets());

  // And back: from every thing, on the screen as it is now, to the first;
  // then the ring walked there.
  const auto now = tw->world().focus().Targets();
  const int start = IndexOf(now, first);
  ASSERT_GE(start, 0);
  for (std::size_t i = 0; i < now.size(); ++i)
    if (static_cast<int>(i) != start) {
      EXPECT_TRUE(PathTo(now, static_cast<int>(i), [&](int j) { return j == start; }))
          << "no way back by arrows from " << Describe(now[i]) << " to " << Describe(first) << Graph(now);
    }
  keys.clear();
  for (int guard = 0; guard < 200 && !Focused()->SameAs(first); ++guard)
    if (!StepTowards([&](const FocusTarget& t) { return t.SameAs(first); }, keys)) break;
  EXPECT_TRUE(Focused()->SameAs(first)) << "on the way back (" << keys << ") stuck at " << Describe(*Focused());
}

std::vector<Case> Cases() {
  const std::vector<std::pair<int, int>> sizes = {{800, 480}, {1280, 720}, {2340, 1080}, {600, 900}, {640, 400}};
  std::vector<Case> out;
  for (const auto& [w, h] : sizes) {
    for (const auto& scene : BundledScenes()) out.push_back({scene, -1, w, h, ""});
    // The board's other shapes: no play-all button, and rows that scroll.
    for (int category : {7, 11}) out.push_back({"MainScene", category, w, h, ""});
    // The questions over a scene: leaving the app, and the grown-ups' gate before an address.
    out.push_back({"HomeScene", -1, w, h, "Escape"});
    out.push_back({"ShellDemoScene", -1, w, h, "Escape"});
    out.push_back({"HomeScene", -1, w, h, "StoreLink"});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(ScenesAndSizes, KeyboardReach, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           std::string n = p.param.scene;
                           if (p.param.category >= 0) n += "_category" + std::to_string(p.param.category);
                           if (!p.param.opened.empty()) n += "_after" + p.param.opened;
                           return n + "_" + std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

}  // namespace
}  // namespace hj::test
