#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/registry.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

// One idghom example: the group (by `Category`) titled, the meeting letter
// pair, the example phrase with its transliteration and sound (row `Index`).
class SubScene5_3_Sample : public hj::Component {
 public:
  SubScene5_3_Sample();
  static void Describe(hj::Describer<SubScene5_3_Sample>& d);

  // Carries an image element and an audio source for the phrase's sound.
  hj::Ref<hj::SceneObject> imgPicture;
  hj::Ref<hj::SceneObject> imgIndex;
  hj::Ref<hj::Text> textImage;
  hj::Ref<hj::Text> textTitle;
  hj::Ref<hj::Text> textSubtitle;

  void OnCreate() override;
  void OnStart() override;
  void EachFrame() override;

 private:
  using StringList = std::vector<std::string>;

  std::shared_ptr<GameController> gameController;
  std::string strPicturePath = "Pictures/idghom_samples/";
  std::string strPictureIndexPath = "Pictures/idghom/";
  std::string strAudioPath = "Sounds/idghom/";
  StringList arrIdghom1_idx, arrIdghom1_pic, arrIdghom1_text;
  StringList arrIdghom2_idx, arrIdghom2_pic, arrIdghom2_text;
  StringList arrIdghom3_idx, arrIdghom3_pic, arrIdghom3_text;
};
