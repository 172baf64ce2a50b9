#pragma once
#include <memory>

#include "core/game_controller.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

// The item view: the current item's picture, display text and sound, large.
// The sound plays on the picture object's own audio source as the view opens.
class PlayScript : public hj::Component {
 public:
  static void Describe(hj::Describer<PlayScript>& d);

  // Carries the image element and the audio source of the item.
  hj::Ref<hj::SceneObject> imgPicture;
  hj::Ref<hj::Text> textDescription;

  void OnCreate() override;
  void OnStart() override;
  void EachFrame() override;

  // Back to the letter board, by name; the remembered parent stays as it is.
  void Button_Home_Click();

 private:
  std::shared_ptr<GameController> gameController;
};
