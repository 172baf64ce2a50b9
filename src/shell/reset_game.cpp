#include "shell/reset_game.h"

#include "platform/registry.h"

void ResetGame::Describe(hj::Describer<ResetGame>& d) { d.Field("isGameOver", &ResetGame::isGameOver); }

void ResetGame::OnCreate() { gameController = GameController::FindOrCreate(); }

void ResetGame::OnTouched() {
  if (isGameOver)
    GameController::SetIsGameOver(true);
  else
    GameController::SetReset(true);
}
