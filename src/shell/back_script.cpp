#include "shell/back_script.h"

#include "platform/registry.h"

void BackScript::Describe(hj::Describer<BackScript>&) {}

void BackScript::OnCreate() { gameController = GameController::FindOrCreate(); }

void BackScript::OnTouched() {
  if (!gameController) gameController = GameController::FindOrCreate();
  const std::string& parent = GameController::ParentScene();
  if (!parent.empty())
    gameController->LoadScene(parent);
  else
    gameController->GoHome();
}
