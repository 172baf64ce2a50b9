// The grown-ups' progress page through the binary: stars earned in one run are there
// after a restart, an unreadable record gives an empty page and one debug line, and
// the page and its clear open only through the grown-ups' gate.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/walk.h"
#include "support/gate_dump.h"

namespace hj::test {
namespace {

namespace fs = std::filesystem;

// A headless run with its own data folder; the final dump with its snapshots.
json RunWith(const std::string& data, const std::string& replay, std::vector<std::string> extra) {
  const std::string script = TempPath(".replay"), dump = TempPath(".json");
  WriteText(script, replay);
  std::vector<std::string> args = {"--headless", "--replay", script, "--dump", dump};
  args.insert(args.end(), extra.begin(), extra.end());
  RunResult r = RunHijaiyah(args, {{"XDG_DATA_HOME", data}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.exitCode == 0 ? json::parse(ReadText(dump)) : json();
}

json Report(const json& d) { return Fields(Obj(d, "Report"), "ReportScript"); }

std::string Count(const json& d, const std::string& row) { return Fields(Obj(d, row + "Count"), "Text")["text"]; }

// Two look-alike rounds answered right, read off the state of each in runs of their
// own, which keep their stars elsewhere.
std::string TwoRightAnswers() {
  const std::string data = TempPath(".data");
  std::string replay;
  int frame = 3;
  for (int round = 0; round < 2; ++round) {
    json d = RunWith(data, replay + std::to_string(frame) + " snapshot\n", {"--scene", "LookAlikeScene"});
    const json game = Fields(Obj(d["snapshots"][0], "LookAlike"), "LookAlikeScript");
    for (std::size_t i = 0; i < game["arrShown"].size(); ++i)
      if (game["arrShown"][i] == game["strHeard"])
        replay += std::to_string(frame) + " click Choice" + std::to_string(i + 1) + "\n";
    frame += 80;
  }
  fs::remove_all(data);
  return replay;
}

TEST(ReportPage, StarsEarnedInARunAreThereAfterARestart) {
  const std::string data = TempPath(".data");
  json empty = RunWith(data, "", {"--scene", "ReportScene"});
  EXPECT_EQ(Report(empty)["intTotal"], 0);

  // Two look-alike rounds right, then a quiz answer found, each in a run of its own.
  RunWith(data, TwoRightAnswers(), {"--scene", "LookAlikeScene"});
  json quiz = RunWith(data, "2 snapshot\n", {"--scene", "QuizScene", "--category", "1"});
  const json q = Fields(Obj(quiz["snapshots"][0], "Quiz"), "QuizScript");
  std::string tap;
  for (std::size_t i = 0; i < q["arrPictures"].size(); ++i)
    if (q["arrPictures"][i] == q["strObject"]) tap = "3 click Picture" + std::to_string(i + 1) + "\n";
  ASSERT_FALSE(tap.empty());
  RunWith(data, tap + "100 snapshot\n", {"--scene", "QuizScene", "--category", "1"});

  json page = RunWith(data, "", {"--scene", "ReportScene"});
  EXPECT_EQ(Report(page)["arrRows"], json::array({"board 0", "practice 0", "quiz 1", "training 0", "tracing 0",
                                                   "lookalike 2"}));
  EXPECT_EQ(Count(page, "LookAlike"), "2");
  EXPECT_EQ(Count(page, "Quiz"), "1");
  EXPECT_EQ(Fields(Obj(page, "QuizDetail"), "Text")["text"], "Fathah 1");
  EXPECT_EQ(Fields(Obj(page, "Total"), "Text")["text"], "Jumlah bintang: 3");
  EXPECT_TRUE(fs::exists(fs::path(data) / "hijaiyah" / "progress.txt"));
  ExpectNoErrors(page);
  fs::remove_all(data);
}

TEST(ReportPage, AnUnreadableRecordGivesAnEmptyPageAndOneDebugLine) {
  const std::string data = TempPath(".data");
  fs::create_directories(fs::path(data) / "hijaiyah");
  WriteText((fs::path(data) / "hijaiyah" / "progress.txt").string(), "hijaiyah progress 1\nquiz\t1\t4\n");  // cut off
  json page = RunWith(data, "", {"--scene", "ReportScene", "--debug"});
  EXPECT_EQ(Report(page)["intTotal"], 0);
  EXPECT_EQ(Count(page, "Quiz"), "0");
  int lines = 0;
  for (const auto& l : page["log"]) lines += l["text"].get<std::string>().find("progress") != std::string::npos;
  EXPECT_EQ(lines, 1) << page["log"];
  EXPECT_FALSE(fs::exists(fs::path(data) / "hijaiyah" / "progress.txt"));
  EXPECT_TRUE(fs::exists(fs::path(data) / "hijaiyah" / "progress.unreadable.txt"));
  fs::remove_all(data);
}

TEST(ReportPage, OpensAndClearsOnlyThroughTheGate) {
  const std::string data = TempPath(".data");
  RunWith(data, TwoRightAnswers(), {"--scene", "LookAlikeScene"});

  // From home: the Rapor button asks first; a wrong answer stays home.
  const std::string ask = "3 click ReportButton\n8 snapshot\n";
  json asked = RunWith(data, ask, {});
  ASSERT_GE(GateAnswerSlot(asked["snapshots"][0]), 0) << "no gate after the Rapor button";
  EXPECT_EQ(asked["snapshots"][0]["scene"]["name"], "HomeScene");
  json wrong = RunWith(data, ask + GateAnswerLine(asked["snapshots"][0], 10, true) + "20 snapshot\n", {});
  EXPECT_EQ(wrong["scene"]["name"], "HomeScene");
  json right = RunWith(data, ask + GateAnswerLine(asked["snapshots"][0], 10) + "20 snapshot\n", {});
  EXPECT_EQ(right["scene"]["name"], "ReportScene");
  EXPECT_EQ(Report(right)["intTotal"], 2);

  // On the page: "Hapus" asks first; cancelled or answered wrong, the stars stay.
  const std::string clear = "3 click ClearButton\n8 snapshot\n";
  json gate = RunWith(data, clear, {"--scene", "ReportScene"});
  ASSERT_GE(GateAnswerSlot(gate["snapshots"][0]), 0) << "no gate after Hapus";
  EXPECT_EQ(Report(gate)["intTotal"], 2);
  json kept = RunWith(data, clear + GateAnswerLine(gate["snapshots"][0], 10, true) + "20 snapshot\n",
                  {"--scene", "ReportScene"});
  EXPECT_EQ(Report(kept)["intTotal"], 2);
  json cleared = RunWith(data, clear + GateAnswerLine(gate["snapshots"][0], 10) + "20 snapshot\n",
                     {"--scene", "ReportScene"});
  EXPECT_EQ(Report(cleared)["intTotal"], 0);
  EXPECT_EQ(Count(cleared, "LookAlike"), "0");
  // And so after a restart.
  EXPECT_EQ(Report(RunWith(data, "", {"--scene", "ReportScene"}))["intTotal"], 0);
  fs::remove_all(data);
}

}  // namespace
}  // namespace hj::test
