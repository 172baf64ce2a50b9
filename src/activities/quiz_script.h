#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

// Find the heard item among five pictures. A right touch plays the success
// sound and, a second of game time later, adds a point and asks again; a
// wrong touch takes a point away.
class QuizScript : public hj::Component {
 public:
  static void Describe(hj::Describer<QuizScript>& d);

  hj::Ref<hj::Text> textScore;
  // Its object also carries the audio source that holds the asked sound.
  hj::Ref<hj::Text> textDescription;
  // Slots 0 to 4.
  hj::Ref<hj::SceneObject> imgPicture1, imgPicture2, imgPicture3, imgPicture4, imgPicture5;
  std::vector<std::string> arrObjects;
  std::vector<std::string> arrTextObjects;
  // Picture names (upper case) in slots 0 to 4.
  std::vector<std::string> arrPictures;
  // Picture name (upper case) of the asked item.
  std::string strObject;
  int intScore = 0;

  void OnCreate() override;
  void OnStart() override;
  void EachFrame() override;

  // Bound to the picture buttons, each passing its slot number.
  void Button_Picture_Click(int id);

 private:
  std::shared_ptr<GameController> gameController;

  void FoundCorrectPicture();
  void NotFoundCorrectPicture();
  hj::Routine WinnerFunction(float waitTime);
  void ResetGame();
  hj::SpritePtr LoadSprite(int idx) const;
  hj::SceneObject* Slot(int idx) const;
};
