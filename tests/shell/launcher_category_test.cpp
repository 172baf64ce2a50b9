// Category launcher buttons: select the category and item, remember the
// scene they were pressed in, open their scene.
#include "platform/ui.h"
#include "shell/launcher_category.h"
#include "nav_fixture.h"

namespace hj::test::nav {
namespace {

// Builds the JSON of one launcher button to splice into a scene's object list. The scene name goes
// in unescaped, so it must hold no quotes or backslashes. The rectangle is anchored at half the
// screen each way, which puts its centre at (400, 240) on 800 x 480, where the first test taps.
std::string LauncherObject(const std::string& scene, int category, int index) {
  return R"({"name": "Launcher", "components": [
      {"type": "InterfaceRect", "anchor": [0.5, 0.5], "size": [120, 120]},
      {"type": "LauncherCategory", "sceneName": ")" +
         scene + R"(", "category": )" + std::to_string(category) + R"(, "index": )" + std::to_string(index) + R"(},
      {"type": "Button", "onPress": [{"operation": "Button_Launcher_Click"}]}]})";
}

struct LaunchCase {
  const char* scene;
  int category, index;
  // Stays "MenuScene" in the cases where no load happens.
  const char* sceneAfter;
};

class LauncherCategoryTest : public NavTest {};

TEST_F(LauncherCategoryTest, SetsCategoryIndexAndParentThenOpensItsScene) {
  const LaunchCase cases[] = {
      {"MainScene", 11, 0, "MainScene"},
      {"MainScene", 3, 5, "MainScene"},
      {"", 2, 7, "MenuScene"},             // remembers and selects, loads nothing
      {"NoSuchScene", 1, 4, "MenuScene"},  // the engine ignores the load
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("to \"") + c.scene + "\" with " + std::to_string(c.category));
    GameController::ResetSharedState();
    // A stale parent shows that the press overwrites it, even in the two cases that load nothing.
    GameController::SetParentScene("OldParent");
    StartInMenu(LauncherObject(c.scene, c.category, c.index));
    // The scene is read straight after the tap, while the tests below run a frame between Click()
    // and reading it.
    tw.Tap(400, 240);  // the button's centre
    EXPECT_EQ(tw.SceneName(), c.sceneAfter);
    EXPECT_EQ(GameController::Category(), c.category);
    EXPECT_EQ(GameController::Index(), c.index);
    EXPECT_EQ(GameController::ParentScene(), "MenuScene");
  }
}

TEST_F(LauncherCategoryTest, GoingBackFromTheOpenedSceneReturnsToTheLauncher) {
  StartInMenu(LauncherObject("MainScene", 7, 4));
  tw.Component<Button>("Launcher").Click();
  tw.Frames(1);
  ASSERT_EQ(tw.SceneName(), "MainScene");
  // Going back uses up the remembered scene, so the parent is empty afterwards, but the category
  // stays selected.
  core::SceneController(tw.world())->LoadParentScene();
  tw.Frames(1);
  EXPECT_EQ(tw.SceneName(), "MenuScene");
  EXPECT_EQ(GameController::ParentScene(), "");
  EXPECT_EQ(GameController::Category(), 7);
}

TEST_F(LauncherCategoryTest, WithoutASceneControllerItUsesADetachedOne) {
  // A scene with no tagged controller: the lookup makes a detached one,
  // which changes neither the creation count nor Singleton.
  tw.LoadScenes({{"HomeScene", ControllerScene()},
                 {"BareScene", R"({"objects": [)" + LauncherObject("HomeScene", 9, 2) + "]}"}},
                0);
  // Kept only to compare identity after the scene change.
  auto* first = GameController::Singleton.get();
  core::SceneController(tw.world())->LoadScene("BareScene");
  tw.Frames(2);
  ASSERT_EQ(tw.SceneName(), "BareScene");
  EXPECT_EQ(GameController::ReloadTime(), 1);
  EXPECT_EQ(GameController::Singleton.get(), first);
  tw.Component<Button>("Launcher").Click();
  // Checked before the next frame: the press has already stored its selection, while the load is
  // still to come.
  EXPECT_EQ(GameController::ReloadTime(), 1);
  EXPECT_EQ(GameController::Category(), 9);
  EXPECT_EQ(GameController::Index(), 2);
  EXPECT_EQ(GameController::ParentScene(), "BareScene");
  tw.Frames(1);
  EXPECT_EQ(tw.SceneName(), "HomeScene");
}

}  // namespace
}  // namespace hj::test::nav
