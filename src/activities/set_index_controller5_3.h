#pragma once
#include <memory>

#include "core/game_controller.h"
#include "platform/registry.h"
#include "platform/scene_object.h"

// The previous and next buttons of the idghom examples: step `Index` within
// the group with wrap-around and build the screen again.
class SetIndexController5_3 : public hj::Component {
 public:
  static void Describe(hj::Describer<SetIndexController5_3>& d);

  void Button_Prev_Click();
  void Button_Next_Click();

  void OnCreate() override;

 private:
  void SetIndexController(bool isNext);

  std::shared_ptr<GameController> gameController;
};
