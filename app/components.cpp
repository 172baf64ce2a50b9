// Every component class of the app, by the name scene files use.
#include "app.h"
#include "core/game_controller.h"
#include "engine/builtin_components.h"

namespace hj {

void RegisterAllComponents(ComponentRegistry& r) {
  RegisterEngineComponents(r);
  r.Add<GameController>("GameController");
}

}  // namespace hj
