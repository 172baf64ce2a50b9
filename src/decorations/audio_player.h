#pragma once
#include "platform/scene_object.h"

// Plays its own object's sound when the object is touched, from the start,
// restarting it when it is already playing.
class AudioPlayer : public hj::Component {
 public:
  static void Describe(hj::Describer<AudioPlayer>& d);
  void OnTouched() override;
};
