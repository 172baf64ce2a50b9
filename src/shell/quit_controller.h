#pragma once
#include "platform/animator.h"
#include "platform/registry.h"
#include "platform/scene_object.h"

// The quit question on a panel that an animator slides into and out of
// view by its "isHidden" parameter, over a backdrop that is switched on
// and off. The panel's first state is the animator's own setup.
class QuitController : public hj::Component {
 public:
  static void Describe(hj::Describer<QuitController>& d);

  hj::Ref<hj::SceneObject> pnlBackground;
  hj::Ref<hj::Animator> animQuit;

  void Button_Quit_Click();
  void Button_QuitYes_Click();
  void Button_QuitNo_Click();

  // The Back key opens the question (it never closes it).
  void EachFrame() override;
};
