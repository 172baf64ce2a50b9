#include "activities/sub_scene5_4_sample.h"

#include "platform/audio_source.h"
#include "platform/input.h"

SubScene5_4_Sample::SubScene5_4_Sample()
    : arrGhunnah1_idx{"nn", "nn", "nn"},
      arrGhunnah1_pic{"nun_tasydid_1", "nun_tasydid_2", "nun_tasydid_3"},
      arrGhunnah1_text{"innamaa", "kaannahum", "jahannamu"},
      arrGhunnah2_idx{"mm", "mm", "mm"},
      arrGhunnah2_pic{"mim_tasydid_1", "mim_tasydid_2", "mim_tasydid_3"},
      arrGhunnah2_text{"tsumma", "fa mimmaa", "khoirummimmaa"} {}

void SubScene5_4_Sample::Describe(hj::Describer<SubScene5_4_Sample>& d) {
  d.Field("imgPicture1", &SubScene5_4_Sample::imgPicture1)
      .Field("imgPicture2", &SubScene5_4_Sample::imgPicture2)
      .Field("imgPicture3", &SubScene5_4_Sample::imgPicture3)
      .Field("imgIndex", &SubScene5_4_Sample::imgIndex)
      .Field("textImage1", &SubScene5_4_Sample::textImage1)
      .Field("textImage2", &SubScene5_4_Sample::textImage2)
      .Field("textImage3", &SubScene5_4_Sample::textImage3)
      .Field("textTitle", &SubScene5_4_Sample::textTitle)
      .Field("textSubtitle", &SubScene5_4_Sample::textSubtitle)
      .State("strPicturePath", &SubScene5_4_Sample::strPicturePath)
      .State("strPictureIndexPath", &SubScene5_4_Sample::strPictureIndexPath)
      .State("strAudioPath", &SubScene5_4_Sample::strAudioPath);
}

void SubScene5_4_Sample::OnCreate() { gameController = GameController::FindOrCreate(); }

void SubScene5_4_Sample::OnStart() {
  const bool nun = GameController::Category() == 1;
  const std::string title = nun ? "Nun Tasydid" : "Mim Tasydid";
  const StringList& idx = nun ? arrGhunnah1_idx : arrGhunnah2_idx;
  const StringList& pic = nun ? arrGhunnah1_pic : arrGhunnah2_pic;
  const StringList& text = nun ? arrGhunnah1_text : arrGhunnah2_text;

  if (textTitle) textTitle->SetText(title);
  if (textSubtitle) textSubtitle->SetText("Hukum Ghunnah: " + (textTitle ? textTitle->text : title));

  if (auto* image = imgIndex ? imgIndex->Get<hj::Image>() : nullptr)
    image->sprite = gameController->LoadSprite(strPictureIndexPath + idx[0]);

  const hj::Ref<hj::SceneObject>* pictures[] = {&imgPicture1, &imgPicture2, &imgPicture3};
  const hj::Ref<hj::Text>* texts[] = {&textImage1, &textImage2, &textImage3};
  for (std::size_t r = 0; r < 3; ++r) {
    const auto& obj = *pictures[r];
    if (auto* image = obj ? obj->Get<hj::Image>() : nullptr)
      image->sprite = gameController->LoadSprite(strPicturePath + pic[r]);
    if (*texts[r]) (*texts[r])->SetText(text[r]);
  }
  for (std::size_t r = 0; r < 3; ++r) {
    const auto& obj = *pictures[r];
    if (auto* audio = obj ? obj->Get<hj::AudioSource>() : nullptr)
      audio->SetClip(gameController->LoadAudioClip(strAudioPath + pic[r]));
  }
}

void SubScene5_4_Sample::EachFrame() {
  // Back to the scene that opened this one, or home.
  if (hj::Input::KeyWentDown(hj::Key::Escape)) gameController->LoadParentScene();
}
