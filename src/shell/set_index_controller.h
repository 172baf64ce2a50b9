#pragma once
#include <memory>

#include "core/game_controller.h"
#include "platform/scene_object.h"

// A touch target that steps to the next (or previous) item of the current
// category and reloads the scene, which then shows that item.
class SetIndexController : public hj::Component {
 public:
  static void Describe(hj::Describer<SetIndexController>& d);

  bool isNextIndex = true;

  void OnCreate() override;
  void OnTouched() override;

 private:
  std::shared_ptr<GameController> gameController;
};
