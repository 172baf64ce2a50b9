#include "shell/launcher_category.h"

#include "platform/registry.h"

void LauncherCategory::Describe(hj::Describer<LauncherCategory>& d) {
  d.Field("sceneName", &LauncherCategory::sceneName)
      .Field("category", &LauncherCategory::category)
      .Field("index", &LauncherCategory::index)
      .Operation("Button_Launcher_Click", &LauncherCategory::Button_Launcher_Click);
}

void LauncherCategory::OnCreate() { gameController = GameController::FindOrCreate(); }

void LauncherCategory::Button_Launcher_Click() {
  // A click can only come after creation, but a component made in code may
  // be clicked before it; it then looks the controller up itself.
  if (!gameController) gameController = GameController::FindOrCreate();
  GameController::SetCategory(category);
  GameController::SetIndex(index);
  gameController->LoadSceneSetParent(sceneName);
}
