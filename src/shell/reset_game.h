#pragma once
#include <memory>

#include "core/game_controller.h"
#include "platform/scene_object.h"

// A touch target that raises a shared flag: IsGameOver when marked as a
// game-over target, Reset otherwise. It never lowers either.
class ResetGame : public hj::Component {
 public:
  static void Describe(hj::Describer<ResetGame>& d);

  bool isGameOver = false;

  void OnCreate() override;
  void OnTouched() override;

 private:
  std::shared_ptr<GameController> gameController;
};
