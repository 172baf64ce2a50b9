#pragma once
#include <memory>

#include "core/game_controller.h"
#include "platform/registry.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

// The joined-forms page of one letter (the row `Index`): the letter alone,
// its three joined forms and three example words, each picture with its own
// sound. Built once on start; the letter's sound starts at once.
class ConnectScript : public hj::Component {
 public:
  static void Describe(hj::Describer<ConnectScript>& d);

  // Each picture object carries an image element and an audio source.
  hj::Ref<hj::SceneObject> picImage_0;
  hj::Ref<hj::SceneObject> picImage_1;
  hj::Ref<hj::SceneObject> picImage_2;
  hj::Ref<hj::SceneObject> picImage_3;
  hj::Ref<hj::SceneObject> picImageSample_1;
  hj::Ref<hj::SceneObject> picImageSample_2;
  hj::Ref<hj::SceneObject> picImageSample_3;
  hj::Ref<hj::Text> textDescription;
  hj::Ref<hj::Text> textSample_1;
  hj::Ref<hj::Text> textSample_2;
  hj::Ref<hj::Text> textSample_3;

  void OnCreate() override;
  void OnStart() override;
  void EachFrame() override;

 private:
  std::shared_ptr<GameController> gameController;
};
