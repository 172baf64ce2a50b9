#include "activities/training_controller.h"

#include "platform/registry.h"

void TrainingController::Describe(hj::Describer<TrainingController>& d) {
  d.Field("idxController", &TrainingController::idxController);
}

void TrainingController::OnCreate() { gameController = GameController::FindOrCreate(); }

void TrainingController::OnTouched() {
  GameController::SetIsAnswered(true);
  GameController::SetPictureIndex(idxController);
}
