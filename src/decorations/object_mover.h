#pragma once
#include "platform/scene_object.h"

// Drifts its object along its own x axis at one unit a second, one way,
// and destroys it once it has left the band on that side.
class ObjectMover : public hj::Component {
 public:
  static void Describe(hj::Describer<ObjectMover>& d);

  float leftPosX = 0;
  float rightPosX = 0;
  bool moveToLeft = true;

  void EachFrame() override;
};
