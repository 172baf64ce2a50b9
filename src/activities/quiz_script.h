#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/effect.h"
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

  // What the child sees besides the sounds: the touched card rewarded or
  // gently shaken, the score pulsing as it rises, and a bigger celebration
  // every celebrateEvery right answers in a row. Each is optional.
  hj::Ref<hj::Effect> effectRight;
  hj::Ref<hj::Effect> effectWrong;
  hj::Ref<hj::Effect> effectScore;
  hj::Ref<hj::Effect> effectCelebrate;
  int celebrateEvery = 5;
  // Right answers in a row, each question counted once.
  int intStreak = 0;

  void OnCreate() override;
  void OnStart() override;
  void EachFrame() override;

  // Bound to the picture buttons, each passing its slot number.
  void Button_Picture_Click(int id);

 private:
  std::shared_ptr<GameController> gameController;
  bool answeredRight_ = false;  // this question already counted in the streak

  void FoundCorrectPicture();
  void NotFoundCorrectPicture();
  void Show(const hj::Ref<hj::Effect>& effect, hj::SceneObject* on) const;
  hj::Routine WinnerFunction(float waitTime);
  void ResetGame();
  hj::SpritePtr LoadSprite(int idx) const;
  hj::SceneObject* Slot(int idx) const;
};
