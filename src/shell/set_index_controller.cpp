#include "shell/set_index_controller.h"

#include "platform/registry.h"

void SetIndexController::Describe(hj::Describer<SetIndexController>& d) {
  d.Field("isNextIndex", &SetIndexController::isNextIndex);
}

void SetIndexController::OnCreate() { gameController = GameController::FindOrCreate(); }

void SetIndexController::OnTouched() {
  if (!gameController) gameController = GameController::FindOrCreate();
  if (isNextIndex)
    gameController->SetNextIndex();
  else
    gameController->SetPrevIndex();
  gameController->ReloadScene();
}
