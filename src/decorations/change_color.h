#pragma once
#include <memory>

#include "core/game_controller.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/types.h"

// A palette swatch: touched, it makes its colour the one the page paints
// with, puts the mark (a ring) on itself and plays a short sound. The
// swatch of the colour already chosen wears the mark from the start.
class ChangeColor : public hj::Component {
 public:
  static void Describe(hj::Describer<ChangeColor>& d);

  hj::Color gameColor{1, 1, 1, 1};
  hj::Ref<hj::SceneObject> mark;
  hj::AudioClipPtr clipChosen;

  void OnCreate() override;
  void OnStart() override;
  void OnTouched() override;

 private:
  void Mark();
  std::shared_ptr<GameController> gameController;
};
