#pragma once
#include "platform/routine.h"
#include "platform/scene_object.h"

// A touch toy: touched, the object glides towards the touched point,
// slowing as it nears it.
class MoveToClickPosition : public hj::Component {
 public:
  static void Describe(hj::Describer<MoveToClickPosition>& d);

  float smoothing = 7;
  hj::Vector3 target{0, 0, 0};

  void OnTouched() override;
  // Each frame closes the share smoothing x frame time of the distance left,
  // until within 0.05 of p_target.
  hj::Routine Movement(hj::Vector3 p_target);

 private:
  hj::RoutineId movement_;
};
