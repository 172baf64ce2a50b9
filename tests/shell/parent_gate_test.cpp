// The grown-ups' gate: the bundled panel in a scene built in code, its sum
// and answers, what each way out of it does with the waiting action, and,
// through the binary, that no control of the home scene leaves the app
// before the gate is passed.
#include "shell/parent_gate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>

#include "engine/world.h"
#include "platform/application.h"
#include "platform/process_state.h"
#include "platform/random.h"
#include "settings.h"
#include "shell_fixture.h"
#include "support/gate_dump.h"
#include "support/run_binary.h"

namespace hj::test::shell {
namespace {
using nlohmann::json;

// A scene that carries the bundled gate templates as its own, with a Menu
// that answers the Back key with the quit question as home's does.
std::string GateScene(bool withTemplate = true) {
  // Parsed back into a document so that templates, and in one test more objects, can be added
  // before it is turned into text again.
  json doc = json::parse(Scene(R"({"name": "Menu", "components": [{"type": "MenuScript"}]})"));
  if (withTemplate) {
    // Read from the source tree, so the tests run against the real panel. If the file is missing,
    // the parse throws and the test fails.
    std::ifstream in(std::string(HJ_SOURCE_DIR) + "/scenes/shared.json");
    json shared = json::parse(in);
    for (const char* name : {"ParentGate", "GateAnswer"}) doc["templates"][name] = shared["templates"][name];
  }
  return doc.dump();
}

class ParentGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests share one process, so its state is cleared both before and after each of them.
    ProcessState::ResetAll();
    tw.LoadScenes({{"HomeScene", GateScene()}, {"OtherScene", GateScene()}});
    tw.Frames(1);
  }
  void TearDown() override { ProcessState::ResetAll(); }

 public:
  // Asks through the same entry point as the app and counts how often the action runs. This and
  // the members below are public because the Outcome lambdas reach them through a plain
  // ParentGateTest reference, which protected access would not allow.
  void AskCounting() {
    App::Confirm([this] { ++runs; });
  }
  // Call this only while a gate is open, since the result is dereferenced either way.
  ParentGate& gate() {
    ParentGate* g = ParentGate::Open();
    EXPECT_NE(g, nullptr);
    return *g;
  }
  // Calls the button's handler directly, with no hit test, so it says nothing about whether a
  // finger could reach the button. The named object must exist.
  void ClickObject(const std::string& name) {
    auto* b = SceneObject::Find(name)->Get<Button>();
    ASSERT_NE(b, nullptr) << name;
    b->Click();
  }

  TestWorld tw;
  int runs = 0;
};

TEST_F(ParentGateTest, AsksASumInWordsWithThreeDifferentAnswersOneOfThemRight) {
  const std::regex question("Berapa ([a-z]+) ditambah ([a-z]+)\\?");
  std::set<int> slots;
  for (int seed = 0; seed < 60; ++seed) {
    // The question is drawn at random; a fixed seed makes each of the 60 rounds repeatable.
    Random::Seed(seed);
    AskCounting();
    ParentGate& g = gate();
    std::smatch m;
    const std::string text = g.textQuestion->text;
    // Fatal because the groups read below are only filled by a match.
    ASSERT_TRUE(std::regex_match(text, m, question)) << text;
    EXPECT_EQ(m[1].str(), ParentGate::NumberWord(g.firstTerm()));
    EXPECT_EQ(m[2].str(), ParentGate::NumberWord(g.secondTerm()));
    EXPECT_GE(g.firstTerm(), 3);
    EXPECT_LE(g.secondTerm(), 9);
    const int sum = g.firstTerm() + g.secondTerm();
    std::set<int> answers;
    for (int slot = 0; slot < 3; ++slot) {
      answers.insert(g.answerAt(slot));
      // Checks both directions at once: with 4 + 7 and answerSlot 1, slot 1 must hold 11 and slots
      // 0 and 2 must not.
      EXPECT_EQ(g.answerAt(slot) == sum, slot == g.answerSlot()) << text;
      EXPECT_EQ(SceneObject::Find("GateAnswer" + std::to_string(slot) + "Label")->Get<Text>()->text,
                std::to_string(g.answerAt(slot)));
    }
    // A set drops duplicates, so three entries mean three different answers.
    EXPECT_EQ(answers.size(), 3u) << text;
    slots.insert(g.answerSlot());
    // The gate has to close before the next round, because a request made while one is open is
    // dropped.
    g.Button_Cancel_Click();
    tw.Frames(1);
  }
  // Over all the seeds, each slot must have been the right one at least once.
  EXPECT_EQ(slots.size(), 3u) << "the right answer moves between the three buttons";
  EXPECT_EQ(runs, 0);
}

// One way of leaving the open gate, and how often the waiting action must have run afterwards.
struct Outcome {
  const char* what;
  std::function<void(ParentGateTest&)> act;
  int runs;
};

TEST_F(ParentGateTest, OnlyTheRightAnswerRunsTheActionAndEveryWayOutClosesThePanel) {
  // The slot is looked up when the case runs, since it is only known once the gate is open. Adding
  // 2 modulo 3 always picks another button: 0 gives 2, 1 gives 0, 2 gives 1.
  const Outcome cases[] = {
      {"right answer", [](ParentGateTest& t) { t.ClickObject("GateAnswer" + std::to_string(t.gate().answerSlot())); }, 1},
      {"wrong answer", [](ParentGateTest& t) { t.ClickObject("GateAnswer" + std::to_string((t.gate().answerSlot() + 2) % 3)); }, 0},
      {"Batal", [](ParentGateTest& t) { t.ClickObject("GateCancel"); }, 0},
      {"Back key",
       [](ParentGateTest& t) {
         // The key stays down over a whole frame, so that the frame sees the press before the
         // release.
         t.tw.KeyDown(Key::Escape);
         t.tw.Frames(1);
         t.tw.KeyUp(Key::Escape);
       },
       0},
      {"the backdrop", [](ParentGateTest& t) { t.tw.Tap(10, 10); }, 0},
      {"a scene load", [](ParentGateTest& t) { t.tw.world().RequestLoad("OtherScene"); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    runs = 0;
    // Returns to a new home scene, since a case may end elsewhere, as the scene load does.
    tw.world().LoadSceneNow(0);
    tw.Frames(1);
    AskCounting();
    ASSERT_NE(ParentGate::Open(), nullptr);
    EXPECT_EQ(runs, 0) << "nothing runs while the gate is open";
    c.act(*this);
    // Leaves time both for a requested load and for the closed panel to be removed.
    tw.Frames(2);
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(ParentGate::Open(), nullptr);
    // A null Open() alone could hide a panel left in the scene, so the objects are looked up too.
    EXPECT_EQ(SceneObject::Find("ParentGate"), nullptr) << "the panel is gone";
    EXPECT_FALSE(SceneObject::Find("GatePanel"));
    // The message is only evaluated on failure, when the log has an entry, so front() is never
    // called on an empty log.
    EXPECT_TRUE(tw.world().log().empty()) << tw.world().log().front().text;
    // Nothing else was left waiting: a later pass runs no earlier action.
    AskCounting();
    ClickObject("GateAnswer" + std::to_string(gate().answerSlot()));
    // One more run, not two: after the wrong answer the count goes from 0 to 1, and an action left
    // over from it would make it 2.
    EXPECT_EQ(runs, c.runs + 1);
    tw.Frames(1);
  }
}

TEST_F(ParentGateTest, ASecondRequestWhileOpenIsDroppedAndAPassedActionIsNotAskedAgain) {
  AskCounting();
  ParentGate& first = gate();
  // The step of 100 tells the outcomes apart: 1 means only the first action ran, 100 only the
  // second, 101 both.
  App::Confirm([this] { runs += 100; });  // dropped: the first gate stays
  EXPECT_EQ(&gate(), &first);
  // The last use of first, since the panel it refers to is gone after the next frame.
  ClickObject("GateAnswer" + std::to_string(first.answerSlot()));
  tw.Frames(1);
  EXPECT_EQ(runs, 1);
  // A passed action that opens an address is not asked a second time.
  App::Confirm([this] {
    ++runs;
    App::OpenAddress("https://example.org/page");
  });
  ClickObject("GateAnswer" + std::to_string(gate().answerSlot()));
  tw.Frames(1);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(tw.world().openedAddresses(), std::vector<std::string>{"https://example.org/page"});
  // No gate is open, so the address went out under the pass already given.
  EXPECT_EQ(ParentGate::Open(), nullptr);
}

TEST(ParentGateScenes, WithoutTheTemplateNothingRunsAndNothingBreaks) {
  ProcessState::ResetAll();
  TestWorld tw;
  tw.LoadScenes({{"HomeScene", GateScene(false)}});
  tw.Frames(1);
  bool ran = false;
  // With no panel to show, a request is refused rather than let through, and the same goes for the
  // address below.
  App::Confirm([&] { ran = true; });
  App::OpenAddress("https://example.org/page");
  tw.Frames(2);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(tw.world().openedAddresses().empty());
  EXPECT_EQ(ParentGate::Open(), nullptr);
}

TEST(ParentGateScenes, AButtonMarkedConfirmFirstWaitsForTheGate) {
  ProcessState::ResetAll();
  TestWorld tw;
  json doc = json::parse(GateScene());
  doc["objects"].push_back(json::parse(R"({"name": "Rapor", "components": [
      {"type": "InterfaceRect", "anchor": [0.1, 0.1], "size": [60, 60]},
      {"type": "Button", "confirmFirst": true,
       "onPress": [{"target": "Launcher", "component": "LauncherScript", "operation": "LoadScene", "argument": "OtherScene"}]}]})"));
  doc["objects"].push_back(json::parse(R"({"name": "Launcher", "components": [{"type": "LauncherScript"}]})"));
  tw.LoadScenes({{"HomeScene", doc.dump()}, {"OtherScene", GateScene()}});
  tw.Frames(1);
  // The anchor is a tenth of the screen each way: 0.1 of 800 is 80 and 0.1 of 480 is 48.
  tw.Tap(80, 48);  // the button's centre at 800 x 480
  tw.Frames(1);
  ASSERT_NE(ParentGate::Open(), nullptr);
  // The press has been handled but its load is held back until the right answer.
  EXPECT_EQ(tw.world().activeScene().name, "HomeScene");
  auto* answer = SceneObject::Find("GateAnswer" + std::to_string(ParentGate::Open()->answerSlot()));
  answer->Get<Button>()->Click();
  tw.Frames(1);
  EXPECT_EQ(tw.world().activeScene().name, "OtherScene");
}

// Through the binary: every control of home that leads out of the app.
struct OutsideControl {
  const char* object;
  const char* address;
};

class HomeOutsideControl : public ::testing::TestWithParam<OutsideControl> {
 protected:
  // Each call starts the app anew, so nothing carries over between runs. If it fails, the exit
  // code check reports it and the result is an empty object, whose keys read as null.
  json Run(const std::string& replay, int frames) {
    std::string script = TempPath(".replay"), dump = TempPath(".json");
    WriteText(script, replay);
    RunResult r = RunHijaiyah({"--headless", "--frames", std::to_string(frames), "--replay", script, "--dump", dump});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.exitCode == 0 ? json::parse(ReadText(dump)) : json::object();
  }
  // A name that is not in the dump counts as inactive.
  static bool Active(const json& d, const std::string& name) {
    for (const auto& o : d["objects"])
      if (o["name"] == name) return o["active"].get<bool>();
    return false;
  }
};

TEST_P(HomeOutsideControl, OpensItsAddressOnlyOnceTheGateIsPassed) {
  const OutsideControl& c = GetParam();
  const std::string tap = "2 click " + std::string(c.object) + "\n";
  // This first run only finds out which question comes up. The later runs repeat the same tap at
  // the same frame, so the answer worked out here fits their gate too.
  json asked = Run(tap, 8);
  EXPECT_TRUE(asked["openedAddresses"].empty());
  ASSERT_GE(GateAnswerSlot(asked), 0) << "the tap opened no gate";

  // A wrong answer, "Batal" and the Back key each close it with nothing opened.
  const std::string refused = tap + GateAnswerLine(asked, 8, true) + "14 click " + c.object +
                              "\n20 click GateCancel\n26 click " + c.object + "\n32 key Escape\n";
  json closed = Run(refused, 40);
  EXPECT_TRUE(closed["openedAddresses"].empty()) << closed["openedAddresses"].dump();
  EXPECT_EQ(GateAnswerSlot(closed), -1);
  EXPECT_FALSE(Active(closed, "QuitPanel")) << "the Back key was the gate's";
  EXPECT_TRUE(closed["log"].empty()) << closed["log"].dump();

  json passed = Run(tap + GateAnswerLine(asked, 8), 14);
  // Compares the whole list, so opening the address twice would fail as well.
  EXPECT_EQ(passed["openedAddresses"], json::array({c.address}));
  EXPECT_EQ(GateAnswerSlot(passed), -1);
  EXPECT_EQ(passed["scene"]["name"], "HomeScene");
}

// The object name also becomes the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Home, HomeOutsideControl,
    ::testing::Values(OutsideControl{"StoreLink", settings::kUrlStore}, OutsideControl{"SocialLink", settings::kUrlSocial},
                      OutsideControl{"PrivacyLink", settings::kUrlPrivacy},
                      OutsideControl{"WebsiteLink", settings::kUrlWebsite},
                      // The first picture of the run's rotation.
                      OutsideControl{"PromoPanel", settings::kUrlAppBrelomi}),
    [](const auto& info) { return std::string(info.param.object); });

}  // namespace
}  // namespace hj::test::shell
