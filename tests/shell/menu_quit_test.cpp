// The quit question of the menu scene and of the animated panel: what opens
// it, in which order the panels change, and what yes and no do.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "shell/menu_script.h"
#include "shell/quit_controller.h"
#include "shell_fixture.h"

namespace hj::test::shell {
namespace {

// Notes when its object goes live or stops being live.
class Probe : public Component {
 public:
  explicit Probe(std::function<void(bool)> note) : note_(std::move(note)) {}
  void OnEnabled() override { note_(true); }
  void OnDisabled() override { note_(false); }

 private:
  std::function<void(bool)> note_;
};

class MenuScriptTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    sw.LoadScenes({{"MenuScene", Scene(R"(
      {"name": "Menu", "components": [{"type": "MenuScript", "pnlBackground": "Backdrop", "pnlQuit": "QuitPanel"}]},
      {"name": "Backdrop", "active": false},
      {"name": "QuitPanel", "active": false})")}});
    for (const char* name : {"Backdrop", "QuitPanel"}) {
      std::string n = name;
      Obj(name)->Add(std::make_shared<Probe>([this, n](bool on) { events.push_back(n + (on ? " on" : " off")); }));
    }
    sw.Frames(1);
  }
  SceneObject* Obj(const std::string& name) { return sw.Named(name); }
  MenuScript& menu() { return *Obj("Menu")->Get<MenuScript>(); }
  bool Open() { return Obj("Backdrop")->activeFlag() && Obj("QuitPanel")->activeFlag(); }
  bool Closed() { return !Obj("Backdrop")->activeFlag() && !Obj("QuitPanel")->activeFlag(); }

  // Before the world: its teardown still reaches the probes.
  std::vector<std::string> events;
  TestWorld sw;
};

TEST_F(MenuScriptTest, BackKeyOpensTheQuestionBackdropFirstAndOnlyNoClosesIt) {
  ASSERT_TRUE(Closed());
  sw.PressKey(Key::Escape);
  EXPECT_TRUE(Open());
  EXPECT_EQ(events, (std::vector<std::string>{"Backdrop on", "QuitPanel on"}));

  // Pressing Back again leaves it open and changes nothing.
  sw.PressKey(Key::Escape);
  EXPECT_TRUE(Open());
  EXPECT_EQ(events.size(), 2u);

  events.clear();
  menu().Button_QuitNo_Click();
  EXPECT_TRUE(Closed());
  EXPECT_EQ(events, (std::vector<std::string>{"QuitPanel off", "Backdrop off"}));
  EXPECT_FALSE(sw.world().quitRequested());

  menu().Button_Quit_Click();
  EXPECT_TRUE(Open());
  menu().Button_QuitYes_Click();
  EXPECT_TRUE(sw.world().quitRequested());
}

TEST_F(MenuScriptTest, EveryStartOfTheSceneResetsTheCurrentItem) {
  GameController::SetCategory(3);
  GameController::SetIndex(7);
  sw.Go(0);  // the reloaded scene's menu starts in the next frame
  EXPECT_EQ(GameController::Index(), 7);
  sw.Frames(1);
  EXPECT_EQ(GameController::Index(), 0);
  EXPECT_EQ(GameController::Category(), 3);  // only the item is reset
}

TEST_F(MenuScriptTest, MissingPanelsAreSkipped) {
  sw.LoadScenes({{"MenuScene", Scene(R"({"name": "Menu", "components": [{"type": "MenuScript"}]})")}});
  sw.Frames(1);
  auto* m = Obj("Menu")->Get<MenuScript>();
  m->Button_Quit_Click();
  m->Button_QuitNo_Click();
  sw.PressKey(Key::Escape);
  EXPECT_FALSE(sw.world().quitRequested());
}

class QuitControllerTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    sw.LoadScenes({{"HomeScene", Scene(R"(
      {"name": "Quit", "components": [{"type": "QuitController", "pnlBackground": "Backdrop", "animQuit": "QuitPanel"}]},
      {"name": "Backdrop", "active": false},
      {"name": "QuitPanel", "components": [{"type": "Animator", "initialValue": true}]})")}});
    Backdrop()->Add(std::make_shared<Probe>([this](bool on) {
      events.push_back(std::string(on ? "backdrop on" : "backdrop off") +
                       (Panel().GetFlag("isHidden") ? ", panel hidden" : ", panel shown"));
    }));
    sw.Frames(1);
  }
  SceneObject* Backdrop() { return sw.Named("Backdrop"); }
  Animator& Panel() { return *sw.Named("QuitPanel")->Get<Animator>(); }
  QuitController& quit() { return *sw.Named("Quit")->Get<QuitController>(); }

  // Before the world: its teardown still reaches the probes.
  std::vector<std::string> events;
  TestWorld sw;
};

TEST_F(QuitControllerTest, TheAnimatorShowsTheQuestionAfterTheBackdropAndHidesItBefore) {
  // Nothing is done on creation: the panel starts as its animator is set up.
  EXPECT_TRUE(Panel().GetFlag("isHidden"));
  EXPECT_FALSE(Backdrop()->activeFlag());

  sw.PressKey(Key::Escape);
  EXPECT_FALSE(Panel().GetFlag("isHidden"));
  EXPECT_TRUE(Backdrop()->activeFlag());
  sw.PressKey(Key::Escape);  // open again: no change
  EXPECT_FALSE(Panel().GetFlag("isHidden"));

  quit().Button_QuitNo_Click();
  EXPECT_TRUE(Panel().GetFlag("isHidden"));
  EXPECT_FALSE(Backdrop()->activeFlag());
  EXPECT_EQ(events, (std::vector<std::string>{"backdrop on, panel hidden", "backdrop off, panel hidden"}));
  EXPECT_FALSE(sw.world().quitRequested());

  quit().Button_QuitYes_Click();
  EXPECT_TRUE(sw.world().quitRequested());
}

}  // namespace
}  // namespace hj::test::shell
