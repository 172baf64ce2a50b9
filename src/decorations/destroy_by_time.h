#pragma once
#include "platform/scene_object.h"

// Removes its object lifetime seconds of game time after it starts.
class DestroyByTime : public hj::Component {
 public:
  static void Describe(hj::Describer<DestroyByTime>& d);

  float lifetime = 0;

  void OnStart() override;
};
