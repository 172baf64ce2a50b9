#include "core/shared_state_dump.h"

#include <nlohmann/json.hpp>

#include "core/game_controller.h"

nlohmann::json DumpSharedState() {
  using G = GameController;
  const hj::Color c = G::GameColor();
  return {
      {"Singleton", G::Singleton != nullptr},
      {"IsDebugMode", G::IsDebugMode()},
      {"TestDeviceID", G::TestDeviceID()},
      {"TagForUnderAgeOfConsent", G::TagForUnderAgeOfConsent()},
      {"IsFirstLoad", G::IsFirstLoad()},
      {"ReloadTime", G::ReloadTime()},
      {"Language", G::Language()},
      {"IsGameOver", G::IsGameOver()},
      {"IsAnswered", G::IsAnswered()},
      {"IsWinner", G::IsWinner()},
      {"PictureIndex", G::PictureIndex()},
      {"Reset", G::Reset()},
      {"GameColor", {c.r, c.g, c.b, c.a}},
      {"IsReading", G::IsReading()},
      {"Category", G::Category()},
      {"Index", G::Index()},
      {"SoundWin", G::SoundWin()},
      {"SoundError", G::SoundError()},
      {"ParentScene", G::ParentScene()},
  };
}
