#include "activities/set_index_controller5_4.h"

void SetIndexController5_4::Describe(hj::Describer<SetIndexController5_4>& d) {
  d.Operation("SetIndexController", &SetIndexController5_4::SetIndexController);
}

void SetIndexController5_4::OnCreate() { gameController = GameController::FindOrCreate(); }

// 0 (mim) becomes 1 (nun); every other value, nun included, becomes 0.
void SetIndexController5_4::SetIndexController() {
  GameController::SetCategory(GameController::Category() == 0 ? 1 : 0);
  gameController->ReloadScene();
}
