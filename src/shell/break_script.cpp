#include "shell/break_script.h"

#include "platform/input.h"
#include "platform/registry.h"

void BreakScript::Describe(hj::Describer<BreakScript>& d) {
  d.Operation("Button_Home_Click", &BreakScript::Button_Home_Click);
}

void BreakScript::OnCreate() { gameController = GameController::FindOrShared(); }

void BreakScript::EachFrame() {
  if (hj::Input::KeyWentDown(hj::Key::Escape)) Button_Home_Click();
}

void BreakScript::Button_Home_Click() {
  // With no controller in the scene and none created yet in the process
  // there is nothing to go back through: the press does nothing.
  if (!gameController) gameController = GameController::FindOrShared();
  if (gameController) gameController->LoadParentScene();
}
