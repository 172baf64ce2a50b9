#pragma once
#include <memory>

#include "core/game_controller.h"
#include "platform/scene_object.h"

// Home control that goes back to the remembered parent scene and forgets it;
// home when nothing is remembered. The Back key does the same.
class BreakScript : public hj::Component {
 public:
  static void Describe(hj::Describer<BreakScript>& d);

  void OnCreate() override;
  void EachFrame() override;
  void Button_Home_Click();

 private:
  std::shared_ptr<GameController> gameController;
};
