#pragma once
#include <memory>

#include "core/game_controller.h"
#include "platform/scene_object.h"

// A touch target of the reading turns: a touch hands its choice number to
// the activity through the controller.
class TrainingController : public hj::Component {
 public:
  static void Describe(hj::Describer<TrainingController>& d);

  int idxController = 0;

  void OnCreate() override;
  void OnTouched() override;

 private:
  std::shared_ptr<GameController> gameController;
};
