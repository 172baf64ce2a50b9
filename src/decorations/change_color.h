#pragma once
#include <memory>

#include "core/game_controller.h"
#include "platform/scene_object.h"
#include "platform/types.h"

// A palette swatch: touched, it makes its colour the one the page paints with.
class ChangeColor : public hj::Component {
 public:
  static void Describe(hj::Describer<ChangeColor>& d);

  hj::Color gameColor{1, 1, 1, 1};

  void OnCreate() override;
  void OnTouched() override;

 private:
  std::shared_ptr<GameController> gameController;
};
