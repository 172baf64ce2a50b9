#include "decorations/change_color.h"

#include "platform/registry.h"

void ChangeColor::Describe(hj::Describer<ChangeColor>& d) {
  d.Field("gameColor", &ChangeColor::gameColor);
}

void ChangeColor::OnCreate() { gameController = GameController::FindOrCreate(); }

void ChangeColor::OnTouched() {
  if (gameController) gameController->SetGameColor(gameColor);
}
