#pragma once
#include <memory>

#include "core/game_controller.h"
#include "platform/registry.h"
#include "platform/scene_object.h"

// The switch button of the ghunnah examples: from the mim group to the nun
// group and back, building the screen again.
class SetIndexController5_4 : public hj::Component {
 public:
  static void Describe(hj::Describer<SetIndexController5_4>& d);

  void SetIndexController();

  void OnCreate() override;

 private:
  std::shared_ptr<GameController> gameController;
};
