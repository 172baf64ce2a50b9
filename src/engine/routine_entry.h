#pragma once
#include <memory>

#include "engine/world.h"
#include "platform/routine.h"

namespace hj {

// One started routine: its coroutine, its owner and when it may resume.
struct World::RoutineEntry {
  unsigned long long id;
  std::weak_ptr<Component> owner;
  Component* ownerRaw;
  Routine::Handle handle;
  double resumeAt = 0;
  long long lastFrame = -1;
  bool dead = false;
  bool running = false;
};

}  // namespace hj
