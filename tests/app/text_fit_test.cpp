// Every text a scene shows, as the canvas lays it out: its ink stays inside
// the box the scene gave it (so it neither runs into a neighbour nor past a
// frame), clear of the screen's edges, and a button's label on the button's
// face, at a phone's smallest landscape screen, a desktop window, a wide phone
// and the same phone held upright (the scene letterboxed across its middle).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "backends/sdl/text_renderer.h"
#include "activities/practice_script.h"
#include "activities/quiz_script.h"
#include "activities/training_script.h"
#include "core/game_controller.h"
#include "core/progress.h"
#include "engine/layout.h"
#include "support/dump_reading.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace hj::test {
namespace {

struct Ink {
  std::string text;
  Rect box;  // the box the scene gave the text, window pixels
  Rect ink;  // where its letters are drawn; empty when nothing is
};

// The ink of every text the world draws now: rendered as the canvas renders
// it, placed in its box as the canvas places it, trimmed to its covered pixels.
std::vector<Ink> TextInk(TestWorld& tw, TextRenderer& renderer) {
  DrawList list;
  tw.world().BuildDrawList(list);
  std::vector<Ink> out;
  for (const auto& c : list.commands) {
    if (c.kind != DrawCommand::Kind::Text || c.text.empty() || c.color.a <= 0) continue;
    const int px = static_cast<int>(std::lround(c.fontSize));
    const int wrapWidth = c.wrap && c.dst.width >= 1 ? static_cast<int>(std::lround(c.dst.width)) : 0;
    auto s = renderer.Render(c.text, px, c.bold, wrapWidth, c.align, SDL_Color{0, 0, 0, 255});
    Ink ink{c.text, c.dst, {}};
    if (!s) continue;
    const int bx = static_cast<int>(std::lround(c.dst.x)), by = static_cast<int>(std::lround(c.dst.y));
    const int bw = static_cast<int>(std::lround(c.dst.x + c.dst.width)) - bx;
    const int bh = static_cast<int>(std::lround(c.dst.y + c.dst.height)) - by;
    const int x = c.align < 0 ? bx : c.align > 0 ? bx + bw - s->w : bx + (bw - s->w) / 2;
    const int y = by + (bh - s->h) / 2;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) continue;
    int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
    for (int j = 0; j < rgba->h; ++j) {
      const auto* row = static_cast<const Uint8*>(rgba->pixels) + j * rgba->pitch;
      for (int i = 0; i < rgba->w; ++i)
        if (row[i * 4 + 3] > 64) x0 = std::min(x0, i), y0 = std::min(y0, j), x1 = std::max(x1, i), y1 = std::max(y1, j);
    }
    SDL_FreeSurface(rgba);
    if (x1 < 0) continue;
    ink.ink = {static_cast<float>(x + x0), static_cast<float>(y + y0), static_cast<float>(x1 - x0 + 1),
               static_cast<float>(y1 - y0 + 1)};
    out.push_back(ink);
  }
  return out;
}

std::string Show(const Rect& r) {
  return "[" + std::to_string(std::lround(r.x)) + ", " + std::to_string(std::lround(r.y)) + ", " +
         std::to_string(std::lround(r.width)) + ", " + std::to_string(std::lround(r.height)) + "]";
}

struct Size {
  int w, h;
};

// Ink that is on the screen at all keeps this far from its edges (reference
// pixels): a phone's rounded corners and a small hand's grip take about that.
constexpr float kEdgeGap = 12;
// Letters may reach past their box by this much (reference pixels): a
// descender or an accent's tip over a tight line box.
constexpr float kBoxSlack = 3;

void ExpectFits(const std::vector<Ink>& inks, const Size& s) {
  const Rect area = SceneArea(s.w, s.h);
  const float scale = UiScale(static_cast<int>(area.width), static_cast<int>(area.height));
  const float gap = kEdgeGap * scale, slack = kBoxSlack * scale;
  for (const auto& t : inks) {
    const Rect& r = t.ink;
    const bool onScreen = r.x < area.x + area.width && r.x + r.width > area.x && r.y < area.y + area.height &&
                          r.y + r.height > area.y;
    if (!onScreen) continue;  // a panel waiting off the screen
    EXPECT_TRUE(r.x >= area.x + gap && r.y >= area.y + gap && r.x + r.width <= area.x + area.width - gap &&
                r.y + r.height <= area.y + area.height - gap)
        << "\"" << t.text << "\" " << Show(r) << " is not clear of the screen's edges " << Show(area);
    const Rect& b = t.box;
    EXPECT_TRUE(r.x >= b.x - slack && r.y >= b.y - slack && r.x + r.width <= b.x + b.width + slack &&
                r.y + r.height <= b.y + b.height + slack)
        << "\"" << t.text << "\" " << Show(r) << " runs out of its box " << Show(b);
  }
}

// The cream face of the button frame (UI/button, 256 pixels square: the face from
// 30 to 226 across and from 30 to 216 down), as a sliced image draws it in `r`.
Rect FaceOf(const Rect& r, float slice, float scale) {
  constexpr float kSide = 256, kLeft = 30, kRight = 226, kTop = 30, kBottom = 216;
  const float b = std::min(slice, kSide / 2);
  float fit = 1;
  if (b * scale > 0) fit = std::min({fit, r.width / 2 / (b * scale), r.height / 2 / (b * scale)});
  const float d = b * scale * fit;
  auto map = [&](float p, float start, float length) {
    if (p <= b) return start + p / b * d;
    if (p >= kSide - b) return start + length - d + (p - (kSide - b)) / b * d;
    return start + d + (p - b) / (kSide - 2 * b) * (length - 2 * d);
  };
  const float x0 = map(kLeft, r.x, r.width), x1 = map(kRight, r.x, r.width);
  const float y0 = map(kTop, r.y, r.height), y1 = map(kBottom, r.y, r.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// A label on a framed button keeps its letters on the button's face, clear of the rim.
void ExpectLabelsOnFaces(TestWorld& tw, const std::vector<Ink>& inks, const Size& s) {
  for (const auto& o : tw.world().objects()) {
    if (!o->activeInTree()) continue;
    auto* image = o->Get<Image>();
    if (!image || !image->sprite || image->sprite->path() != "UI/button" || image->keepAspect || image->slice <= 0)
      continue;
    const Rect face = FaceOf(UiRect(*o, s.w, s.h), image->slice, UiElementScale(*o, s.w, s.h));
    for (auto* child : o->children()) {
      if (!child->activeInTree() || !child->Get<Text>()) continue;
      const Rect box = UiRect(*child, s.w, s.h);
      for (const auto& t : inks) {
        if (std::abs(t.box.x - box.x) > 1 || std::abs(t.box.y - box.y) > 1 || std::abs(t.box.width - box.width) > 1)
          continue;
        const Rect& r = t.ink;
        EXPECT_TRUE(r.x >= face.x && r.y >= face.y && r.x + r.width <= face.x + face.width &&
                    r.y + r.height <= face.y + face.height)
            << "\"" << t.text << "\" " << Show(r) << " is not on the face " << Show(face) << " of " << o->name();
      }
    }
  }
}

// No text runs over a control it is not the label of: the buttons that take a
// touch now (a backdrop over the whole screen aside) and the picture buttons of
// the last GUI pass. A label lies in its button's rectangle.
void ExpectClearOfControls(TestWorld& tw, const std::vector<Ink>& inks, const Size& s) {
  const Rect area = SceneArea(s.w, s.h);
  struct Control {
    std::string name;
    Rect rect;
  };
  std::vector<Control> controls;
  for (const auto& o : tw.world().objects()) {
    auto* button = o->Get<Button>();
    if (!o->activeInTree() || !button || !button->touchable || !o->Get<InterfaceRect>()) continue;
    const Rect r = UiRect(*o, s.w, s.h);
    if (r.x <= area.x && r.y <= area.y && r.x + r.width >= area.x + area.width && r.y + r.height >= area.y + area.height)
      continue;
    controls.push_back({o->name(), r});
  }
  for (const auto& b : tw.world().lastGuiButtons()) controls.push_back({"a GUI button", b.rect});
  for (const auto& t : inks)
    for (const auto& c : controls) {
      const Rect& a = t.ink;
      const Rect& r = c.rect;
      const bool label = t.box.x >= r.x - 1 && t.box.y >= r.y - 1 && t.box.x + t.box.width <= r.x + r.width + 1 &&
                         t.box.y + t.box.height <= r.y + r.height + 1;
      if (label) continue;
      const float across = std::min(a.x + a.width, r.x + r.width) - std::max(a.x, r.x);
      const float down = std::min(a.y + a.height, r.y + r.height) - std::max(a.y, r.y);
      EXPECT_FALSE(across > 0 && down > 0) << "\"" << t.text << "\" " << Show(a) << " runs over " << c.name << " "
                                           << Show(r);
    }
}

class TextFit : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    if (!renderer.available()) GTEST_SKIP() << "no Andika font";
  }
  TextRenderer renderer;
};

TEST_P(TextFit, EveryScenesTextsStayInTheirBoxesAndClearOfTheEdges) {
  const Size s = GetParam();
  for (const std::string& scene : BundledScenes()) {
    SCOPED_TRACE(scene);
    TestWorld tw(s.w, s.h);
    ASSERT_TRUE(tw.LoadBundled(scene));
    tw.Frames(30);
    const auto inks = TextInk(tw, renderer);
    ExpectFits(inks, s);
    ExpectLabelsOnFaces(tw, inks, s);
    ExpectClearOfControls(tw, inks, s);
  }
}

// Scores as they grow, or in the quiz fall below zero, through several digits.
TEST_P(TextFit, ScoresOfManyDigitsFit) {
  const Size s = GetParam();
  struct Case {
    std::string scene, object;
    int score;
  } cases[] = {
      {"QuizScene", "Quiz", -100}, {"QuizScene", "Quiz", 1000},         {"PracticeScene", "Practice", 1000},
      {"TrainingScene", "Training", 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene + " " + std::to_string(c.score));
    TestWorld tw(s.w, s.h);
    ASSERT_TRUE(tw.LoadBundled(c.scene));
    tw.Frames(3);
    if (c.scene == "QuizScene") tw.Component<QuizScript>(c.object).intScore = c.score;
    if (c.scene == "PracticeScene") tw.Component<PracticeScript>(c.object).intScore = c.score;
    if (c.scene == "TrainingScene") tw.Component<TrainingScript>(c.object).intScore = c.score;
    tw.Frames(2);
    const auto inks = TextInk(tw, renderer);
    EXPECT_TRUE(std::any_of(inks.begin(), inks.end(),
                            [&](const Ink& t) { return t.text.find(std::to_string(c.score)) != std::string::npos; }));
    ExpectFits(inks, s);
    ExpectClearOfControls(tw, inks, s);
  }
}

// Texts shown only after a touch: the grown-ups' gate and the quit question on
// home, the lit dots and the summary of the look-alike letters.
TEST_P(TextFit, TextsShownAfterTouchesFitToo) {
  const Size s = GetParam();
  struct Case {
    std::string scene;
    std::vector<std::string> taps;
    int framesBetween;
    std::string shown;  // the beginning of a text the taps bring up
  } cases[] = {
      {"HomeScene", {"StoreLink"}, 40, "Berapa "},
      {"HomeScene", {"QuitButton"}, 40, "Mau keluar"},
      {"LookAlikeScene", {"Choice1", "Choice2"}, 30, "Lihat titiknya!"},
      {"LookAlikeScene", std::vector<std::string>(10, "Choice1"), 200, "Main lagi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene + " after " + std::to_string(c.taps.size()) + " taps on " + c.taps.front());
    TestWorld tw(s.w, s.h);
    ASSERT_TRUE(tw.LoadBundled(c.scene));
    tw.Frames(5);
    for (const auto& name : c.taps) {
      tw.TapObject(name);
      tw.Frames(c.framesBetween);
    }
    const auto inks = TextInk(tw, renderer);
    EXPECT_TRUE(std::any_of(inks.begin(), inks.end(), [&](const Ink& t) { return t.text.rfind(c.shown, 0) == 0; }))
        << "no \"" << c.shown << "...\" shown";
    ExpectFits(inks, s);
    ExpectLabelsOnFaces(tw, inks, s);
  }
}

// Every item of the scenes that step through items, at the smallest screen: the
// longest names and example words are shown somewhere among them.
TEST(TextFitItems, EveryItemsTextsFit) {
  const Size s{800, 480};
  TextRenderer renderer;
  if (!renderer.available()) GTEST_SKIP() << "no Andika font";
  struct Case {
    std::string scene, next;
    std::vector<int> categories;
    int steps;  // presses of `next`: at least once round each category's items
  } cases[] = {
      {"PlayScene", "NextButton", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 31},
      {"ConnectScene", "NextButton", {0}, 31},
      {"IdghomScene", "NextButton", {0, 1, 2}, 12},
      {"GhunnahScene", "SwitchButton", {0}, 3},
      {"TracingScene", "NextButton", {0}, 31},
  };
  for (const auto& c : cases)
    for (int category : c.categories) {
      GameController::SetCategory(category);
      GameController::SetIndex(0);
      TestWorld tw(s.w, s.h);
      ASSERT_TRUE(tw.LoadBundled(c.scene));
      tw.Frames(5);
      for (int step = 0; step <= c.steps; ++step) {
        SCOPED_TRACE(c.scene + " category " + std::to_string(category) + " index " +
                     std::to_string(GameController::Index()));
        ExpectFits(TextInk(tw, renderer), s);
        tw.TapObject(c.next);
        tw.Frames(3);
      }
    }
}

// The report at its fullest: stars in every category of every activity, and
// a count past what a row shows in full.
TEST_P(TextFit, AFullReportFits) {
  const Size s = GetParam();
  TestWorld tw(s.w, s.h);
  for (int a = 0; a < Progress::kActivities; ++a)
    for (int c = 0; c < Progress::kCategories; ++c)
      for (int n = 0; n < 9; ++n) Progress::Earn(static_cast<Progress::Activity>(a), c);
  for (int n = 0; n < 100000; ++n) Progress::Earn(Progress::Activity::Tracing);
  ASSERT_TRUE(tw.LoadBundled("ReportScene"));
  tw.Frames(5);
  const auto inks = TextInk(tw, renderer);
  ExpectFits(inks, s);
  ExpectLabelsOnFaces(tw, inks, s);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextFit, ::testing::Values(Size{800, 480}, Size{1280, 720}, Size{2340, 1080}, Size{1080, 2340}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace hj::test
