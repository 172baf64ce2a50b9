#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/registry.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

// The ghunnah examples of one group (nun with tasydid for `Category` 1, mim
// with tasydid otherwise): the doubled letter and three example words, each
// with its picture, transliteration and sound.
class SubScene5_4_Sample : public hj::Component {
 public:
  SubScene5_4_Sample();
  static void Describe(hj::Describer<SubScene5_4_Sample>& d);

  // Each carries an image element and an audio source for its word's sound.
  hj::Ref<hj::SceneObject> imgPicture1;
  hj::Ref<hj::SceneObject> imgPicture2;
  hj::Ref<hj::SceneObject> imgPicture3;
  hj::Ref<hj::SceneObject> imgIndex;
  hj::Ref<hj::Text> textImage1;
  hj::Ref<hj::Text> textImage2;
  hj::Ref<hj::Text> textImage3;
  hj::Ref<hj::Text> textTitle;
  hj::Ref<hj::Text> textSubtitle;

  void OnCreate() override;
  void OnStart() override;
  void EachFrame() override;

 private:
  using StringList = std::vector<std::string>;

  std::shared_ptr<GameController> gameController;
  std::string strPicturePath = "Pictures/ghunnah_samples/";
  std::string strPictureIndexPath = "Pictures/sukun_green/";
  std::string strAudioPath = "Sounds/ghunnah/";
  StringList arrGhunnah1_idx, arrGhunnah1_pic, arrGhunnah1_text;
  StringList arrGhunnah2_idx, arrGhunnah2_pic, arrGhunnah2_text;
};
