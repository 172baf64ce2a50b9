#pragma once
#include <memory>
#include <string>

#include "core/game_controller.h"
#include "platform/effect.h"
#include "platform/registry.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

// The joined-forms page's panel of letter names ("Nama Huruf"): a tap on a
// letter says its name through the controller, and the letter's picture is
// tinted for as long as the name plays. The letters are the panel's
// children named "Letter_" and the letter's name.
class LetterNamesScript : public hj::Component {
 public:
  static void Describe(hj::Describer<LetterNamesScript>& d);

  // Multiplies the tapped letter's picture while its name plays.
  hj::Color colHighlight{1, 0.72f, 0.3f, 1};
  // Played on the tapped letter, if set.
  hj::Ref<hj::Effect> effectTap;

  // The letter whose name plays now; empty when none does (for the dump).
  std::string strLetter;

  void Button_Letter_Click(std::string p_strLetter);

  void OnCreate() override;
  void EachFrame() override;
  void OnDestroyed() override;

 private:
  void Highlight(hj::SceneObject* letter);
  std::shared_ptr<GameController> gameController;
  hj::Ref<hj::Image> imgLit;
  hj::Color colLit;  // the lit picture's own colour
};
