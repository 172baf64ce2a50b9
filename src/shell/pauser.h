#pragma once
#include "platform/registry.h"
#include "platform/scene_object.h"

// Freezes and resumes game time with the P key (on its release). While it
// is live it holds the time scale every frame: 0 when paused, 1 otherwise.
class Pauser : public hj::Component {
 public:
  static void Describe(hj::Describer<Pauser>& d);

  void EachFrame() override;
  // The time scale is process-wide: leaving the scene while paused must
  // not freeze the next scene.
  void OnDestroyed() override;

 private:
  bool paused = false;
};
