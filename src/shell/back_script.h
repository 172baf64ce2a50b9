#pragma once
#include <memory>

#include "core/game_controller.h"
#include "platform/scene_object.h"

// A touch target that goes to the remembered parent scene (home when none is
// remembered) and, unlike the controller's LoadParentScene, keeps it
// remembered.
class BackScript : public hj::Component {
 public:
  static void Describe(hj::Describer<BackScript>& d);

  void OnCreate() override;
  void OnTouched() override;

 private:
  std::shared_ptr<GameController> gameController;
};
