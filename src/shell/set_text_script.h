#pragma once
#include <string>

#include "platform/scene_object.h"
#include "platform/ui.h"

// A button that shows a subtitle and a description and plays their
// narration, the clip of the audio source on its own object.
class SetTextScript : public hj::Component {
 public:
  static void Describe(hj::Describer<SetTextScript>& d);

  hj::Ref<hj::Text> textSubtitle;
  std::string stringSubtitle;
  hj::Ref<hj::Text> textDescription;
  std::string stringDescription;

  void Button_SetText_Click();
};
