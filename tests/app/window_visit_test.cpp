// Every activity reached from home by a child's taps and the Back key and
// left again, once headless and once in a real window on a private X
// server: the same places in the same order, and no error on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "walk.h"

namespace hj::test {
namespace {

struct Step {
  const char* action;
  Place after;
};

// From home through every tile of it and back home each time.
const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"click LearnTile", {"LearnMenuScene", 0, 0, ""}},
      {"click Category11", {"MainScene", 11, 0, "LearnMenuScene"}},
      {"guiclick 5", {"PlayScene", 11, 5, "LearnMenuScene"}},
      {"key Escape", {"MainScene", 11, 5, "LearnMenuScene"}},
      {"key Escape", {"LearnMenuScene", 11, 5, ""}},
      {"key Escape", {"HomeScene", 11, 0, ""}},
      {"click PracticeTile", {"PracticeMenuScene", 11, 0, ""}},
      {"click Category1", {"PracticeScene", 1, 0, "PracticeMenuScene"}},
      {"click BackButton", {"PracticeMenuScene", 1, 0, ""}},
      {"click HomeButton", {"HomeScene", 1, 0, ""}},
      {"click QuizTile", {"QuizMenuScene", 1, 0, ""}},
      {"click Category2", {"QuizScene", 2, -1, "QuizMenuScene"}},  // the quiz draws its own item
      {"click BackButton", {"QuizMenuScene", 2, -1, ""}},
      {"click HomeButton", {"HomeScene", 2, 0, ""}},
      {"click TrainingTile", {"TrainingMenuScene", 2, 0, ""}},
      {"click Category3", {"TrainingScene", 3, -1, "TrainingMenuScene"}},
      {"key Escape", {"HomeScene", 3, 0, "TrainingMenuScene"}},  // training goes home
      {"click ConnectTile", {"ConnectMenuScene", 3, 0, "TrainingMenuScene"}},
      {"click Letter5", {"ConnectScene", 0, 5, "ConnectMenuScene"}},
      {"key Escape", {"MainScene", 0, 5, "ConnectMenuScene"}},
      {"key Escape", {"ConnectMenuScene", 0, 5, ""}},
      {"click HomeButton", {"HomeScene", 0, 0, ""}},
      {"click TajwidTile", {"TajwidMenuScene", 0, 0, ""}},
      {"click Idghom1", {"IdghomScene", 1, 0, "TajwidMenuScene"}},
      {"click BackButton", {"TajwidMenuScene", 1, 0, ""}},
      {"click GhunnahNun", {"GhunnahScene", 1, 0, "TajwidMenuScene"}},
      {"key Escape", {"TajwidMenuScene", 1, 0, ""}},
      {"click HomeButton", {"HomeScene", 1, 0, ""}},
      {"click ColouringTile", {"ColouringScene", 1, 0, ""}},
      {"key Escape", {"HomeScene", 1, 0, ""}},
  };
  return steps;
}

std::vector<std::string> Actions() {
  std::vector<std::string> a;
  for (const auto& s : Steps()) a.push_back(s.action);
  return a;
}

TEST(EveryTileFromHome, HeadlessReachesEachPlaceInTurn) {
  auto s = Walk(Actions(), {"--size", "800x480"});
  ASSERT_EQ(s.size(), Steps().size() + 1);
  for (std::size_t i = 0; i < Steps().size(); ++i) {
    SCOPED_TRACE(std::string("after step ") + std::to_string(i) + ": " + Steps()[i].action);
    ExpectAt(s[i], Steps()[i].after);
  }
}

TEST(EveryTileFromHome, AWindowGoesTheSameWay) {
  // The same replay in a window: its input reaches the same places, frame
  // for frame, as the headless run's.
  int frame = 0;
  const std::string replay = StepScript(Actions(), &frame);
  std::string script = TempPath(".replay"), dump = TempPath(".json");
  WriteText(script, replay);
  // A window runs until it is closed: the run ends after the last step.
  RunResult r = RunHijaiyahInXvfb({"--replay", script, "--dump", dump, "--size", "800x480", "--frames", std::to_string(frame)});
  if (r.exitCode == kNoXServer) GTEST_SKIP() << "no X server: " << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  json d = json::parse(ReadText(dump));
  ASSERT_EQ(d["snapshots"].size(), Steps().size());
  for (std::size_t i = 0; i < Steps().size(); ++i) {
    SCOPED_TRACE(std::string("after step ") + std::to_string(i) + ": " + Steps()[i].action);
    ExpectAt(d["snapshots"][i], Steps()[i].after);
  }
  EXPECT_EQ(d["scene"]["name"], "HomeScene");
}

}  // namespace
}  // namespace hj::test
