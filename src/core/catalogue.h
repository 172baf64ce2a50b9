#pragma once
#include "core/game_controller.h"

namespace hj::core {

// Fills a controller's content lists; every controller holds the same ones.
void FillCatalogue(GameController& c);

}  // namespace hj::core
