#include "app.h"
#include "core/game_controller.h"
#include "engine/builtin_components.h"

namespace hj {

void RegisterAllComponents(ComponentRegistry& registry) {
  RegisterEngineComponents(registry);
  RegisterCoreComponents(registry);
}

}  // namespace hj
