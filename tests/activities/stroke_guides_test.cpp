// The stroke table the tracing page reads: its format, and the bundled one.
#include "activities/stroke_guides.h"

#include <gtest/gtest.h>

#include "core/game_controller.h"

namespace {

TEST(StrokeGuides, ReadsLettersStrokesAndPoints) {
  StrokeGuideTable t;
  std::string error;
  ASSERT_TRUE(ParseStrokeGuides("# comment\nba\t1\t0,500 1000,250\r\nba\t2\t500,900\n\nta\t1\t10,20\n", t, error))
      << error;
  ASSERT_EQ(t.size(), 2u);
  ASSERT_EQ(t["ba"].size(), 2u);
  EXPECT_EQ(t["ba"][0], (StrokeLine{{0, 0.5f}, {1, 0.25f}}));
  EXPECT_EQ(t["ba"][1], (StrokeLine{{0.5f, 0.9f}}));
  EXPECT_EQ(t["ta"][0], (StrokeLine{{0.01f, 0.02f}}));
}

TEST(StrokeGuides, RefusesABadLineWithItsNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"ba\t2\t1,1\n", "line 1: stroke out of order"},
      {"ba\t1\t1,1\nba\t1\t2,2\n", "line 2: stroke out of order"},
      {"ba\t1\t1,1001\n", "line 1: a point"},
      {"ba\t1\t-1,5\n", "line 1: a point"},
      {"ba\t1\t1;1\n", "line 1: a point"},
      {"ba\t1\t\n", "line 1: a stroke without points"},
      {"ba 1 1,1\n", "line 1: expected"},
      {"\t1\t1,1\n", "line 1: expected"},
  };
  for (const auto& [text, want] : cases) {
    StrokeGuideTable t;
    std::string error;
    EXPECT_FALSE(ParseStrokeGuides(text, t, error)) << text;
    EXPECT_EQ(error.rfind(want, 0), 0u) << text << " gave " << error;
    EXPECT_TRUE(t.empty());
  }
}

// Every letter of the catalogue can be traced: the compiled-in table reads, and each
// letter has a stroke of at least two points before any dot.
TEST(StrokeGuides, EveryLetterOfTheCatalogueHasStrokes) {
  StrokeGuideTable t;
  std::string error;
  ASSERT_TRUE(ParseStrokeGuides(kStrokeGuidesText, t, error)) << error;
  GameController controller;  // its lists are the catalogue's
  const auto& letters = controller.arrHijaiyah;
  ASSERT_EQ(letters.size(), 30u);
  for (const auto& name : letters) {
    const auto& strokes = StrokeGuidesOf(name);
    ASSERT_FALSE(strokes.empty()) << name;
    EXPECT_GE(strokes.front().size(), 2u) << name << ": the body comes first";
  }
  EXPECT_EQ(t.size(), letters.size());
  EXPECT_TRUE(StrokeGuidesOf("nothing").empty());
}

}  // namespace
