#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/effect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

// Reading turns: three pictures with their texts hidden. Choice 0 shows the
// texts and sounds the three one after another; any other choice counts the
// turn as read and deals the next. Choices arrive through the controller's
// IsAnswered and PictureIndex and are handled in the next frame step.
class TrainingScript : public hj::Component {
 public:
  static void Describe(hj::Describer<TrainingScript>& d);

  hj::Ref<hj::Text> textScore;
  // Texts of slots 0, 1 and 2.
  hj::Ref<hj::Text> textMessage1, textMessage2, textMessage3;
  // Slots 0, 1 and 2, each with an image element and an audio source.
  hj::Ref<hj::SceneObject> imgPicture1, imgPicture2, imgPicture3;
  std::vector<std::string> arrObjects;
  std::vector<std::string> arrTextObjects;
  // Picture names (upper case) of slots 0 to 2.
  std::vector<std::string> arrPictures;
  int intScore = 0;
  // A reveal run is in progress.
  bool isPlaySpeaker = false;
  // Position in arrIdx of the next item the reveal run sounds.
  int playIndex = 0;

  // What the child sees besides the sounds: the three cards rewarded when a
  // turn is counted as read and gently nudged when it is revealed, the
  // counter pulsing, and a bigger celebration every celebrateEvery turns
  // read in a row. Each is optional.
  hj::Ref<hj::Effect> effectRead;
  hj::Ref<hj::Effect> effectReveal;
  hj::Ref<hj::Effect> effectScore;
  hj::Ref<hj::Effect> effectCelebrate;
  int celebrateEvery = 5;
  int intStreak = 0;

 private:
  std::shared_ptr<GameController> gameController;

 public:
  int pictureCount = 3;
  // Catalogue positions of the turn's items in draw order; draw k sits in
  // slot 2 - k.
  std::vector<int> arrIdx;

  void OnCreate() override;
  void OnStart() override;
  void EachFrame() override;

  // Bound to choice buttons: the same hand-over as a touch target.
  void Button_Picture_Click(int id);

 private:
  void CountAsRead();
  void Reveal();
  void SoundNextOfReveal();
  void ResetGame();
  hj::SpritePtr LoadSprite(int idx) const;
  void ShowTexts(bool visible);
  void ShowOnCards(const hj::Ref<hj::Effect>& effect) const;
};
