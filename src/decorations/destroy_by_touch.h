#pragma once
#include "platform/scene_object.h"

// Touched, the object leaves a copy of its effect where it was and goes.
class DestroyByTouch : public hj::Component {
 public:
  static void Describe(hj::Describer<DestroyByTouch>& d);

  hj::Template explosion;

  void OnTouched() override;
};
