#include "shell/quit_controller.h"

#include "platform/application.h"
#include "platform/input.h"

namespace {
const char* const kHidden = "isHidden";
}  // namespace

void QuitController::Describe(hj::Describer<QuitController>& d) {
  d.Field("pnlBackground", &QuitController::pnlBackground)
      .Field("animQuit", &QuitController::animQuit)
      .Operation("Button_Quit_Click", &QuitController::Button_Quit_Click)
      .Operation("Button_QuitYes_Click", &QuitController::Button_QuitYes_Click)
      .Operation("Button_QuitNo_Click", &QuitController::Button_QuitNo_Click);
}

void QuitController::EachFrame() {
  if (hj::Input::KeyWentDown(hj::Key::Escape)) Button_Quit_Click();
}

void QuitController::Button_Quit_Click() {
  if (auto* bg = pnlBackground.get()) bg->SetActive(true);
  if (auto* anim = animQuit.get()) anim->SetFlag(kHidden, false);
}

void QuitController::Button_QuitYes_Click() { hj::App::Quit(); }

void QuitController::Button_QuitNo_Click() {
  if (auto* anim = animQuit.get()) anim->SetFlag(kHidden, true);
  if (auto* bg = pnlBackground.get()) bg->SetActive(false);
}
