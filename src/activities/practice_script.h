#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/effect.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

// Practice: the items of the current category one at a time, in catalogue
// order. A turn shows the picture alone; touching it plays the sound and
// shows the text. Next and previous move a counter ("Dibaca: ") that is
// also the position, modulo the number of items.
class PracticeScript : public hj::Component {
 public:
  static void Describe(hj::Describer<PracticeScript>& d);

  // Carries the image element and the audio source of the item.
  hj::Ref<hj::SceneObject> imagePicture;
  hj::Ref<hj::Text> textScore;
  hj::Ref<hj::Text> textDescription;
  std::vector<std::string> arrObjects;
  std::vector<std::string> arrTextObjects;
  std::vector<std::string> arrPictures;
  int intScore = 0;
  // Played on the picture when a touch reveals it; optional.
  hj::Ref<hj::Effect> effectReveal;

 private:
  std::shared_ptr<GameController> gameController;

 public:
  int pictureCount = 1;
  std::vector<int> arrIdx;

  void OnCreate() override;
  void OnStart() override;
  void EachFrame() override;

  void Button_Picture_Click();
  void Button_Prev_Click();
  void Button_Next_Click();

 private:
  void ResetGame();
  hj::SpritePtr LoadSprite(int idx) const;
};
