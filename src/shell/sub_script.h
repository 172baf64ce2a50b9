#pragma once
#include <string>

#include "platform/scene_object.h"

// Home control of a sub-scene with a fixed way back: its own parentScene,
// or the home scene when that is empty. The Back key does the same.
class SubScript : public hj::Component {
 public:
  static void Describe(hj::Describer<SubScript>& d);

  std::string parentScene;

  void EachFrame() override;
  void Button_Home_Click();
};
