#include "shell/menu_script.h"

#include "core/game_controller.h"
#include "platform/application.h"
#include "platform/input.h"
#include "shell/parent_gate.h"

void MenuScript::Describe(hj::Describer<MenuScript>& d) {
  d.Field("pnlBackground", &MenuScript::pnlBackground)
      .Field("pnlQuit", &MenuScript::pnlQuit)
      .Operation("Button_Quit_Click", &MenuScript::Button_Quit_Click)
      .Operation("Button_QuitYes_Click", &MenuScript::Button_QuitYes_Click)
      .Operation("Button_QuitNo_Click", &MenuScript::Button_QuitNo_Click);
}

void MenuScript::OnStart() {
  // The index is process-wide: without a controller yet it is reset all
  // the same.
  if (GameController::Singleton)
    GameController::Singleton->SetIndex(0);
  else
    GameController::SetIndex(0);
}

void MenuScript::EachFrame() {
  // With the grown-ups' gate open the Back key is the gate's: it cancels.
  if (hj::Input::KeyWentDown(hj::Key::Escape) && !ParentGate::Open()) Button_Quit_Click();
}

void MenuScript::Button_Quit_Click() {
  if (auto* bg = pnlBackground.get()) bg->SetActive(true);
  if (auto* quit = pnlQuit.get()) quit->SetActive(true);
}

void MenuScript::Button_QuitYes_Click() { hj::App::Quit(); }

void MenuScript::Button_QuitNo_Click() {
  if (auto* quit = pnlQuit.get()) quit->SetActive(false);
  if (auto* bg = pnlBackground.get()) bg->SetActive(false);
}
