// Every bundled scene without a pointer: Tab reaches every pressable thing
// on it, and Enter on each does what a tap on its centre does.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

#include "core/shared_state_dump.h"
#include "platform/audio_source.h"
#include "platform/process_state.h"
#include "platform/random.h"
#include "support/test_world.h"
#include "pressable.h"
#include "walk.h"

namespace hj::test {
namespace {

using nlohmann::json;

constexpr int kSettle = 3;

// What a press may change: the scene, the shared state, what plays, what opens.
json Outcome(World& w) {
  json playing = json::array();
  for (const auto& o : w.objects())
    if (auto* a = o->Get<AudioSource>(); a && a->isPlaying() && a->clip) playing.push_back(a->clip->path());
  json active = json::array();
  for (const auto& o : w.objects())
    if (o->activeInTree()) active.push_back(o->name());
  return {{"scene", w.activeScene().name}, {"shared", DumpSharedState()}, {"playing", playing},
          {"active", active}, {"opened", w.openedAddresses()}, {"quit", w.quitRequested()}};
}

void PressKey(World& w, Key k) {
  w.QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(k)});
  w.QueueInput({InputEvent::Kind::KeyUp, 0, 0, static_cast<int>(k)});
  w.Frame();
}

// The bundled scenes by name, one test each, so they run side by side.
std::vector<std::string> BuildListNames() {
  std::ifstream in(std::string(HJ_SOURCE_SCENES) + "/build.json");
  std::vector<std::string> names;
  try {
    const json list = json::parse(in);
    for (const auto& n : list.at("scenes")) names.push_back(n.get<std::string>());
  } catch (const std::exception&) {
    names.push_back("unreadable build list");
  }
  return names;
}

class KeyboardEveryScene : public ::testing::TestWithParam<std::string> {
 protected:
  void TearDown() override { ProcessState::ResetAll(); }
  // A fresh run of the scene, settled.
  std::unique_ptr<TestWorld> Start(const std::string& scene) {
    ProcessState::ResetAll();
    Random::Seed(7);
    auto tw = std::make_unique<TestWorld>();
    tw->LoadBundled(scene);
    tw->Frames(kSettle);
    return tw;
  }
};

TEST_P(KeyboardEveryScene, TabReachesEveryPressableThingAndEnterDoesWhatATapDoes) {
  {
    auto tw = Start(GetParam());
    ASSERT_EQ(tw->SceneName(), GetParam()) << GetParam() << " is not in the build list";
    World& w = tw->world();
    const std::set<std::string> pressable = Pressable(w);
    // Tab round once: the ring starts on the first thing and comes back to it.
    PressKey(w, Key::Tab);
    std::vector<FocusTarget> order;
    for (int guard = 0; guard < 200; ++guard) {
      const FocusTarget* f = w.focus().focused();
      if (!f) break;
      if (!order.empty() && f->SameAs(order.front())) break;
      order.push_back(*f);
      PressKey(w, Key::Tab);
    }
    std::set<std::string> reached;
    for (const auto& t : order) reached.insert(Describe(t));
    EXPECT_EQ(reached, pressable);
    EXPECT_EQ(reached.size(), order.size()) << "a thing was visited twice in one round";

    for (std::size_t k = 0; k < order.size(); ++k) {
      SCOPED_TRACE(Describe(order[k]));
      json byKeyOutcome;
      {
        // One world at a time: the app's process-wide state is one.
        auto byKey = Start(GetParam());
        PressKey(byKey->world(), Key::Tab);
        for (std::size_t n = 0; n < k; ++n) PressKey(byKey->world(), Key::Tab);
        ASSERT_TRUE(byKey->world().focus().focused());
        ASSERT_EQ(Describe(*byKey->world().focus().focused()), Describe(order[k]));
        PressKey(byKey->world(), Key::Return);
        byKey->Frames(kSettle);
        byKeyOutcome = Outcome(byKey->world());
      }
      auto byTap = Start(GetParam());
      byTap->Frames(static_cast<int>(k) + 1);  // the same frames as the Tabs took
      const Vector2 c = order[k].tapPoint();
      byTap->world().QueueInput({InputEvent::Kind::PointerMove, c.x, c.y, 0});
      byTap->world().QueueInput({InputEvent::Kind::PointerDown, c.x, c.y, 0});
      byTap->world().Frame();
      byTap->world().QueueInput({InputEvent::Kind::PointerUp, c.x, c.y, 0});
      byTap->Frames(kSettle);
      EXPECT_EQ(byKeyOutcome, Outcome(byTap->world()));
    }
  }
}

// One run of the binary with keys alone, no tap and no click: to an item of
// the fathah board and back, one quiz question answered, a colour chosen on
// the colouring page, then out through the quit question.
TEST(KeyboardOnly, FromHomeThroughBoardQuizAndColouringToQuit) {
  const std::vector<std::string> actions = {
      "key Tab",     // 0: the ring shows on the first control, the quit button
      "key Down",    // 1: the first tile below it
      "key Return",  // 2: the letters menu
      "key Tab",     // 3
      "key Tab",     // 4: the fathah launcher
      "key Return",  // 5: the fathah board
      "key Tab",     // 6: its first letter, on the right
      "key Return",  // 7: the item
      "key Escape",  // 8: back to the board
      "key Escape",  // 9: back to the menu
      "key Return",  // 10: its Home button, where the ring starts
      "key Down",    // 11
      "key Right",   // 12
      "key Right",   // 13: the quiz tile
      "key Return",  // 14: the quiz menu
      "key Tab",     // 15
      "key Return",  // 16: a quiz
      "key Tab",     // 17
      "key Tab",     // 18: the first of the five pictures
      "key Return",  // 19: answered
      "key Escape",  // 20: back to the quiz menu
      "key Return",  // 21: home
      "key Down",    // 22
      "key Right",   // 23
      "key Right",   // 24
      "key Down",    // 25: the colouring tile
      "key Return",  // 26: the colouring page
      "key Tab",     // 27: the first swatch, red
      "key Return",  // 28: chosen
      "key Escape",  // 29: home
      "key Escape",  // 30: the quit question, the ring on "no"
      "key Left",    // 31: "yes"
      "key Return",  // 32: the app ends
  };
  auto s = Walk(actions);
  ASSERT_EQ(s.size(), actions.size());  // every step but the last, and the final dump
  auto at = [&](std::size_t i) { return s[i]["scene"]["name"].get<std::string>(); };
  auto focused = [&](std::size_t i) { return s[i]["focus"].value("object", std::string()); };
  EXPECT_EQ(focused(0), "QuitButton");
  EXPECT_EQ(at(2), "LearnMenuScene");
  EXPECT_EQ(focused(4), "Category1");
  EXPECT_EQ(at(5), "MainScene");
  EXPECT_EQ(s[5]["shared"]["Category"], 1);
  EXPECT_EQ(s[6]["focus"]["kind"], "guiButton");
  EXPECT_EQ(at(7), "PlayScene");
  EXPECT_EQ(s[7]["shared"]["Index"], 0);
  EXPECT_EQ(at(8), "MainScene");
  EXPECT_EQ(at(10), "HomeScene");
  EXPECT_EQ(focused(13), "QuizTile");
  EXPECT_EQ(at(16), "QuizScene");
  EXPECT_EQ(Obj(s[16], "Score")["text"]["text"], "Nilai: 0");
  EXPECT_TRUE(focused(18).rfind("Picture", 0) == 0) << focused(18);
  // Answered: the win or the error sound of the answer plays.
  const json answer = Obj(s[19], "GameController")["audio"];
  EXPECT_EQ(answer["playing"], true);
  EXPECT_TRUE(answer["clip"] == "Audio/SoundWin" || answer["clip"] == "Audio/SoundError") << answer;
  EXPECT_EQ(at(21), "HomeScene");
  EXPECT_EQ(at(26), "ColouringScene");
  EXPECT_EQ(s[27]["focus"]["kind"], "collider");
  EXPECT_EQ(s[27]["shared"]["GameColor"], json::array({0.0, 0.0, 1.0, 1.0}));
  EXPECT_NE(s[28]["shared"]["GameColor"], json::array({0.0, 0.0, 1.0, 1.0}));
  EXPECT_EQ(focused(30), "QuitNo");
  EXPECT_EQ(focused(31), "QuitYes");
  EXPECT_EQ(s.back()["quitRequested"], true);
  for (const auto& step : s) ExpectNoErrors(step);
}

// The consent form over home, answered with the keyboard.
TEST(KeyboardOnly, TheConsentFormTakesTheRingAndEnterAnswersIt) {
  json d = RunReplay("50 snapshot\n60 key Tab\n68 snapshot\n70 key Return\n78 snapshot\n",
                     {"--network", "on", "--ads", "test", "--frames", "80"});
  ASSERT_TRUE(d.contains("snapshots"));
  const auto& s = d["snapshots"];
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0]["consent"]["showing"], true);
  EXPECT_EQ(s[1]["focus"]["kind"], "overlay");
  EXPECT_EQ(s[1]["scene"]["name"], "HomeScene");
  EXPECT_EQ(s[2]["consent"]["showing"], false);
  EXPECT_EQ(s[2]["consent"]["status"], "obtained");
  EXPECT_EQ(s[2]["scene"]["name"], "HomeScene");  // the key pressed the form alone
  EXPECT_NE(s[2]["focus"]["kind"], "overlay");
}

// The grown-ups' gate before an outside address: the ring starts on "Batal",
// and the right answer chosen with the keys opens the address.
TEST(KeyboardOnly, TheGateStartsOnCancelAndTheKeysAnswerIt) {
  const std::vector<std::string> toGate = {"key Tab", "key Down", "key Down", "key Down", "key Return"};
  auto first = Walk(toGate);
  ASSERT_EQ(first.size(), toGate.size() + 1);
  EXPECT_EQ(first[3]["focus"]["object"], "StoreLink");
  EXPECT_EQ(first[4]["focus"]["object"], "GateCancel");
  EXPECT_TRUE(first[4]["openedAddresses"].empty());
  json gate;
  for (const auto& o : first[4]["objects"])
    if (Fields(o, "ParentGate").is_object()) gate = Fields(o, "ParentGate");
  ASSERT_TRUE(gate.is_object());
  const int slot = gate["answerSlot"];

  std::vector<std::string> answer = toGate;
  answer.push_back("key Tab");  // round to the first answer
  for (int i = 0; i < slot; ++i) answer.push_back("key Right");
  answer.push_back("key Return");
  auto s = Walk(answer);
  ASSERT_EQ(s.size(), answer.size() + 1);
  EXPECT_EQ(s[answer.size() - 2]["focus"]["object"], "GateAnswer" + std::to_string(slot));
  EXPECT_EQ(s.back()["openedAddresses"].size(), 1u);
  EXPECT_EQ(s.back()["focus"]["object"], "StoreLink");  // back where it was before the gate
}

INSTANTIATE_TEST_SUITE_P(BundledScenes, KeyboardEveryScene, ::testing::ValuesIn(BuildListNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           std::string n = p.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace hj::test
