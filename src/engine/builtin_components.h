#pragma once
#include "platform/registry.h"

namespace hj {
// Registers the engine's own components (audio source, camera, interface
// elements, colliders, bodies, renderers, animator).
void RegisterEngineComponents(ComponentRegistry& registry);
}  // namespace hj
