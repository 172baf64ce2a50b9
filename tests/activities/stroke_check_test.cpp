// Whether a traced path counts for its stroke: start, guide, direction, end.
#include "activities/stroke_check.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Line = std::vector<hj::Vector2>;

// A path along the line with a point every `step`, each moved by `dy`.
Line Along(const Line& line, float step = 5, float dy = 0) {
  Line out;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const hj::Vector2 a = line[i - 1], b = line[i];
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    const int n = std::max(1, static_cast<int>(len / step));
    for (int k = i == 1 ? 0 : 1; k <= n; ++k)
      out.push_back({a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n + dy});
  }
  return out;
}

Line Reversed(Line l) { return {l.rbegin(), l.rend()}; }

const Line kBowl = {{300, 100}, {300, 200}, {200, 260}, {100, 200}, {100, 120}};
// Out to the right and back over itself, then down: the head of a jim.
const Line kHead = {{100, 100}, {300, 100}, {160, 104}, {120, 250}, {300, 300}};
const Line kDot = {{200, 350}};
constexpr float kTol = 30;

TEST(CheckStroke, TableOfPaths) {
  struct Case {
    const char* what;
    Line guide, path;
    StrokeVerdict want;
  };
  Line half = Along(kBowl);
  half.resize(half.size() / 2);
  Line detour = Along(kBowl);
  for (std::size_t i = detour.size() / 3; i < detour.size() / 2; ++i) detour[i].y += 80;
  Line turnBack = Along(kBowl);
  turnBack.resize(turnBack.size() * 2 / 3);
  for (auto p : Reversed(turnBack)) turnBack.push_back(p);
  const std::vector<Case> cases = {
      {"along the guide", kBowl, Along(kBowl), StrokeVerdict::Done},
      {"wobbling inside the tolerance", kBowl, Along(kBowl, 5, kTol * 0.7f), StrokeVerdict::Done},
      {"a few points far apart (a fast finger)", kBowl, kBowl, StrokeVerdict::Done},
      {"from the end to the start", kBowl, Reversed(Along(kBowl)), StrokeVerdict::Backwards},
      {"begun away from the start dot", kBowl, Along({{200, 260}, {100, 200}, {100, 120}}), StrokeVerdict::MissedStart},
      {"off the guide on the way", kBowl, detour, StrokeVerdict::OffGuide},
      {"parallel, too far from it", kBowl, Along(kBowl, 5, kTol * 1.3f), StrokeVerdict::OffGuide},
      {"stopped half way", kBowl, half, StrokeVerdict::TooShort},
      {"turned back half way", kBowl, turnBack, StrokeVerdict::Backwards},
      {"a guide that runs back over itself", kHead, Along(kHead), StrokeVerdict::Done},
      {"that guide cut short at its turn", kHead, Along({{100, 100}, {300, 100}, {160, 104}, {120, 250}}),
       StrokeVerdict::TooShort},
      {"a tap on a dot", kDot, {{205, 345}}, StrokeVerdict::Done},
      {"a small scribble on a dot", kDot, {{195, 352}, {210, 340}, {200, 360}}, StrokeVerdict::Done},
      {"a tap beside a dot", kDot, {{200 + kTol * 2, 350}}, StrokeVerdict::MissedStart},
      {"a line drawn away from a dot", kDot, Along({{200, 350}, {400, 350}}), StrokeVerdict::OffGuide},
      {"no path", kBowl, {}, StrokeVerdict::MissedStart},
      {"a tap on a line's start", kBowl, {{300, 100}}, StrokeVerdict::TooShort},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrokeVerdictName(CheckStroke(c.guide, c.path, kTol)), StrokeVerdictName(c.want)) << c.what;
  }
}

TEST(CheckStroke, ToleranceScalesWithTheScreen) {
  // The same shapes twice as large, with twice the tolerance: the same answers.
  auto twice = [](Line l) {
    for (auto& p : l) p = {p.x * 2, p.y * 2};
    return l;
  };
  EXPECT_EQ(CheckStroke(twice(kBowl), Along(twice(kBowl), 10, kTol * 1.4f), kTol * 2), StrokeVerdict::Done);
  EXPECT_EQ(CheckStroke(twice(kBowl), Reversed(Along(twice(kBowl))), kTol * 2), StrokeVerdict::Backwards);
  EXPECT_EQ(CheckStroke(kBowl, Along(kBowl), 0), StrokeVerdict::MissedStart);  // no tolerance, nothing counts
}

}  // namespace
