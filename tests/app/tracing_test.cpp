// The tracing page through the binary: a replay traces a letter's strokes along their
// guides, in order, and the letter completes; a stroke backwards, off the guide or out
// of order does not count.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "activities/stroke_guides.h"
#include "app/walk.h"

namespace hj::test {
namespace {

constexpr int kBa = 1;  // ب among the letters

// The tracing area on this screen, from a first run's dump.
Rect LetterArea(const std::vector<std::string>& extra) {
  json d = RunReplay("", extra);
  json o = Obj(d, "Letter");
  if (!o.is_object()) return {};
  return {o["rect"][0], o["rect"][1], o["rect"][2], o["rect"][3]};
}

// A press on the line's first point, a move every frame to each next point and a
// release at its last.
std::string Trace(const StrokeLine& line, const Rect& area, int& frame) {
  std::string s;
  auto at = [&](hj::Vector2 p) {
    return std::to_string(std::lround(area.x + p.x * area.width)) + " " +
           std::to_string(std::lround(area.y + p.y * area.height));
  };
  s += std::to_string(frame++) + " press " + at(line.front()) + "\n";
  for (std::size_t i = 1; i < line.size(); ++i) s += std::to_string(frame++) + " move " + at(line[i]) + "\n";
  s += std::to_string(frame++) + " release " + at(line.back()) + "\n";
  frame += 2;
  return s;
}

std::string Snapshot(int& frame) { return std::to_string(frame++) + " snapshot\n"; }

json Tracing(const json& d) { return Fields(Obj(d, "Tracing"), "TracingScript"); }

TEST(TracingPage, TracingEveryStrokeInOrderCompletesTheLetter) {
  for (const char* size : {"800x480", "1600x1200"}) {
    SCOPED_TRACE(size);
    const std::vector<std::string> extra = {"--scene", "TracingScene", "--index", std::to_string(kBa), "--size", size};
    const Rect area = LetterArea(extra);
    ASSERT_GT(area.width, 0);
    const auto& strokes = StrokeGuidesOf("ba");
    ASSERT_EQ(strokes.size(), 2u);  // the body, then the dot
    int frame = 2;
    std::string replay = Trace(strokes[0], area, frame);
    replay += Snapshot(frame);
    replay += Trace(strokes[1], area, frame);
    replay += Snapshot(frame);
    json d = RunReplay(replay, extra);
    ASSERT_TRUE(d.contains("snapshots"));
    json first = Tracing(d["snapshots"][0]), done = Tracing(d["snapshots"][1]);
    EXPECT_EQ(first["intStroke"], 1);
    EXPECT_EQ(first["strLastStroke"], "done");
    EXPECT_EQ(first["isDone"], false);
    EXPECT_EQ(Obj(d["snapshots"][0], "Guide1")["active"], false);  // its ink stands in its place
    EXPECT_EQ(Fields(Obj(d["snapshots"][0], "Guide2"), "Image")["sprite"], "Tracing/guides_now/ba_2");
    EXPECT_EQ(done["isDone"], true);
    EXPECT_EQ(done["intMisses"], 0);
    EXPECT_EQ(Obj(d["snapshots"][1], "Done")["active"], true);
    const json audio = Obj(d["snapshots"][1], "GameController")["audio"];
    EXPECT_EQ(audio["clip"], "Sounds/Alphabets/ba");
    EXPECT_EQ(audio["playing"], true);
    ExpectNoErrors(d);
  }
}

TEST(TracingPage, AStrokeThatDoesNotFollowItsGuideDoesNotCount) {
  const std::vector<std::string> extra = {"--scene", "TracingScene", "--index", std::to_string(kBa)};
  const Rect area = LetterArea(extra);
  ASSERT_GT(area.width, 0);
  const StrokeLine body = StrokeGuidesOf("ba")[0];
  StrokeLine backwards(body.rbegin(), body.rend());
  StrokeLine off = body;
  for (std::size_t i = off.size() / 2; i < off.size(); ++i) off[i].y += 0.2f;  // drifts off below the bowl
  struct Case {
    const char* what;
    StrokeLine path;
    const char* verdict;
  } cases[] = {
      {"backwards", backwards, "backwards"},
      {"off the guide", off, "off the guide"},
      {"the dot before the body", StrokeGuidesOf("ba")[1], "missed start"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int frame = 2;
    std::string replay = Trace(c.path, area, frame);
    replay += Snapshot(frame);
    // Then the body as it should go: the page takes it once the miss has faded.
    frame += 40;
    replay += Trace(body, area, frame);
    replay += Snapshot(frame);
    json d = RunReplay(replay, extra);
    ASSERT_TRUE(d.contains("snapshots"));
    json missed = Tracing(d["snapshots"][0]), then = Tracing(d["snapshots"][1]);
    EXPECT_EQ(missed["strLastStroke"], c.verdict);
    EXPECT_EQ(missed["intStroke"], 0);
    EXPECT_EQ(missed["intMisses"], 1);
    EXPECT_EQ(then["intStroke"], 1);
    EXPECT_EQ(then["strLastStroke"], "done");
    ExpectNoErrors(d);
  }
}

}  // namespace
}  // namespace hj::test
