#pragma once
#include "platform/registry.h"
#include "platform/scene_object.h"

// The menu scene's quit question on two panels that are switched on and
// off. Every start of the scene resets the current item to the first one.
class MenuScript : public hj::Component {
 public:
  static void Describe(hj::Describer<MenuScript>& d);

  hj::Ref<hj::SceneObject> pnlBackground;
  hj::Ref<hj::SceneObject> pnlQuit;

  void Button_Quit_Click();
  void Button_QuitYes_Click();
  void Button_QuitNo_Click();

  void OnStart() override;
  // The Back key opens the question (it never closes it).
  void EachFrame() override;
};
