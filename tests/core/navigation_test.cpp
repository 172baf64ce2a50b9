// Scene navigation, the remembered parent scene, web addresses, quitting,
// and the operations scene buttons can bind.
#include <algorithm>
#include <functional>

#include "core_fixture.h"
#include "platform/ui.h"
#include "support/gate.h"

namespace hj::test::core {
namespace {

class NavigationTest : public ControllerTest {
 protected:
  // Starts in the given scene of HomeScene, MainScene, PlayScene.
  void Start(int scene = 0) {
    tw.world().SetDebugLogging(true);
    tw.LoadScenes(ThreeScenes(), scene);
  }
  GameController& gc() {
    GameController* c = SceneController(tw.world());
    EXPECT_NE(c, nullptr);
    return *c;
  }
  std::string Scene() { return tw.world().activeScene().name; }
  bool Logged(const std::string& part) {
    const auto& log = tw.world().log();
    return std::any_of(log.begin(), log.end(), [&](const auto& l) { return l.text.find(part) != std::string::npos; });
  }

  TestWorld tw;
};

TEST_F(NavigationTest, ParentSceneIsRememberedAndConsumed) {
  Start();
  gc().LoadSceneSetParent("MainScene");
  EXPECT_EQ(GameController::ParentScene(), "HomeScene");
  EXPECT_EQ(Scene(), "HomeScene");  // the load happens after the frame
  tw.Frames(1);
  EXPECT_EQ(Scene(), "MainScene");

  // Moves inside the sub-scene leave the remembered scene alone.
  gc().LoadScene("PlayScene");
  tw.Frames(1);
  gc().ReloadScene();
  tw.Frames(1);
  gc().LoadScene("MainScene");
  tw.Frames(1);
  EXPECT_EQ(Scene(), "MainScene");
  EXPECT_EQ(GameController::ParentScene(), "HomeScene");

  gc().LoadParentScene();
  EXPECT_EQ(GameController::ParentScene(), "");
  tw.Frames(1);
  EXPECT_EQ(Scene(), "HomeScene");

  // With nothing remembered, going back leads home.
  gc().LoadScene("PlayScene");
  tw.Frames(1);
  gc().LoadParentScene();
  tw.Frames(1);
  EXPECT_EQ(Scene(), "HomeScene");
  EXPECT_EQ(tw.world().activeScene().buildIndex, 0);
  EXPECT_EQ(GameController::ParentScene(), "");
}

TEST_F(NavigationTest, GoingBackLoadsWhicheverSceneIsRemembered) {
  Start(1);
  GameController::SetParentScene("PlayScene");
  gc().LoadParentScene();
  tw.Frames(1);
  EXPECT_EQ(Scene(), "PlayScene");
  EXPECT_EQ(GameController::ParentScene(), "");
}

struct IgnoredCase {
  const char* what;
  std::function<void(GameController&)> act;
  const char* parentAfter;
  const char* logged;  // a debug-log fragment, or null for none
};

TEST_F(NavigationTest, EmptyAndUnknownSceneNamesLoadNothing) {
  const IgnoredCase cases[] = {
      {"LoadScene empty", [](GameController& c) { c.LoadScene(""); }, "PlayScene", nullptr},
      {"LoadScene unknown", [](GameController& c) { c.LoadScene("NoSuchScene"); }, "PlayScene", "NoSuchScene"},
      {"LoadSceneSetParent empty", [](GameController& c) { c.LoadSceneSetParent(""); }, "MainScene", nullptr},
      {"LoadSceneSetParent unknown", [](GameController& c) { c.LoadSceneSetParent("NoSuchScene"); }, "MainScene",
       "NoSuchScene"},
      {"LoadParentScene unknown",
       [](GameController& c) {
         GameController::SetParentScene("GoneScene");
         c.LoadParentScene();
       },
       "", "GoneScene"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameController::ResetSharedState();
    Start(1);
    GameController::SetParentScene("PlayScene");
    const int creations = GameController::ReloadTime();
    GameController* before = &gc();
    const std::size_t logLines = tw.world().log().size();
    c.act(*before);
    tw.Frames(1);
    EXPECT_EQ(Scene(), "MainScene");
    EXPECT_EQ(&gc(), before);  // no reload either
    EXPECT_EQ(GameController::ReloadTime(), creations);
    EXPECT_EQ(GameController::ParentScene(), c.parentAfter);
    if (c.logged)
      EXPECT_TRUE(Logged(c.logged));
    else
      EXPECT_EQ(tw.world().log().size(), logLines);  // an empty name is not even asked for
  }
}

TEST_F(NavigationTest, LoadsByNameAndByBuildIndex) {
  Start();
  gc().LoadScene("PlayScene");
  tw.Frames(1);
  EXPECT_EQ(Scene(), "PlayScene");
  EXPECT_EQ(tw.world().activeScene().buildIndex, 2);

  GameController* before = &gc();
  gc().ReloadScene();
  tw.Frames(1);
  EXPECT_EQ(tw.world().activeScene().buildIndex, 2);
  EXPECT_NE(&gc(), before);  // a reload brings a new controller

  gc().GoHome();
  tw.Frames(1);
  EXPECT_EQ(Scene(), "HomeScene");
  EXPECT_EQ(tw.world().activeScene().buildIndex, 0);
}

struct IndexSceneCase {
  int category, from;
  bool next;
  int to;
};

TEST_F(NavigationTest, IndexScenesStepAndReload) {
  const IndexSceneCase cases[] = {
      {0, 29, true, 0}, {0, 0, false, 29}, {0, 4, true, 5}, {9, 9, true, 0}, {11, 0, false, 89}, {7, 26, true, 0},
  };
  Start(2);
  for (const auto& c : cases) {
    SCOPED_TRACE("category " + std::to_string(c.category) + " from " + std::to_string(c.from));
    GameController::SetCategory(c.category);
    GameController::SetIndex(c.from);
    const int creations = GameController::ReloadTime();
    if (c.next)
      gc().LoadNextIndexScene();
    else
      gc().LoadPrevIndexScene();
    EXPECT_EQ(GameController::Index(), c.to);
    tw.Frames(1);
    EXPECT_EQ(Scene(), "PlayScene");
    EXPECT_EQ(GameController::ReloadTime(), creations + 1);
    EXPECT_EQ(gc().GetObject(), gc().GetObjects()[static_cast<std::size_t>(c.to)]);
  }
}

TEST_F(NavigationTest, OnlyWebAddressesAreHandedOn) {
  PassConfirmations gatePassed;  // the grown-ups' gate is tested with its component
  Start();
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"https://hijaiyah.studio", true},
      {"http://example.org/page?x=1", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.org/a b", false},
      {"-https://example.org", false},
  };
  std::vector<std::string> expected;
  for (const auto& [url, opened] : cases) {
    gc().OpenURL(url);
    if (opened) expected.push_back(url);
    EXPECT_EQ(tw.world().openedAddresses(), expected) << url;
  }
  EXPECT_FALSE(tw.world().quitRequested());
  gc().QuitApplication();
  EXPECT_TRUE(tw.world().quitRequested());
}

TEST_F(NavigationTest, RegistersEveryBindableOperationAndNoSceneFields) {
  const ComponentType* type = Registry().Find("GameController");
  ASSERT_NE(type, nullptr);
  const std::pair<const char*, ArgKind> expected[] = {
      {"GoHome", ArgKind::None},         {"ReloadScene", ArgKind::None},
      {"LoadScene", ArgKind::String},    {"LoadSceneSetParent", ArgKind::String},
      {"LoadParentScene", ArgKind::None}, {"LoadPrevIndexScene", ArgKind::None},
      {"LoadNextIndexScene", ArgKind::None}, {"OpenURL", ArgKind::String},
      {"QuitApplication", ArgKind::None}, {"PlaySound", ArgKind::None},
      {"PlaySoundFile", ArgKind::String}, {"PlayAlphabet", ArgKind::String},
      {"StopSound", ArgKind::None},      {"SetNextIndex", ArgKind::None},
      {"SetPrevIndex", ArgKind::None},
  };
  EXPECT_EQ(type->operations.size(), std::size(expected));
  for (const auto& [name, arg] : expected) {
    const OperationInfo* op = type->FindOperation(name);
    ASSERT_NE(op, nullptr) << name;
    EXPECT_EQ(op->arg, arg) << name;
  }
  EXPECT_TRUE(std::none_of(type->fields.begin(), type->fields.end(), [](const FieldInfo& f) { return f.settable; }));
  auto made = type->create();
  EXPECT_TRUE(type->isInstance(*made));
}

TEST_F(NavigationTest, SceneButtonsCallTheBoundOperations) {
  const std::string launcher = R"({"name": "Launcher", "components": [{"type": "Button", "onPress": [
      {"target": "GameController", "component": "GameController", "operation": "SetNextIndex"},
      {"target": "GameController", "component": "GameController", "operation": "LoadSceneSetParent",
       "argument": "PlayScene"}]}]})";
  const std::string next = R"({"name": "Next", "components": [{"type": "Button", "onPress": [
      {"target": "GameController", "component": "GameController", "operation": "LoadNextIndexScene"}]}]})";
  tw.LoadScenes({{"HomeScene", ControllerScene(launcher)}, {"PlayScene", ControllerScene(next)}});
  GameController::SetIndex(4);

  tw.world().FindObject("Launcher")->Get<Button>()->Click();
  EXPECT_EQ(GameController::Index(), 5);
  EXPECT_EQ(GameController::ParentScene(), "HomeScene");
  tw.Frames(1);
  EXPECT_EQ(Scene(), "PlayScene");

  const int creations = GameController::ReloadTime();
  tw.world().FindObject("Next")->Get<Button>()->Click();
  tw.Frames(1);
  EXPECT_EQ(GameController::Index(), 6);
  EXPECT_EQ(GameController::ReloadTime(), creations + 1);
}

}  // namespace
}  // namespace hj::test::core
