#include "activities/sub_scene5_3_sample.h"

#include "platform/audio_source.h"
#include "platform/input.h"

SubScene5_3_Sample::SubScene5_3_Sample()
    : arrIdghom1_idx{"b_ba", "t_ta", "d_da", "ng_nga", "h1_ha1"},
      arrIdghom1_pic{"idghom1_1", "idghom1_2", "idghom1_3", "idghom1_4", "idghom1_5"},
      arrIdghom1_text{"idhrib bi'ashooka", "robihat tijaarotuhum", "waqod dakholuu", "lam tastati' 'alaihi",
                      "yukrihhunna"},
      arrIdghom2_idx{"q_ka", "l_ro", "b_ma"},
      arrIdghom2_pic{"idghom2_1", "idghom2_2", "idghom2_3"},
      arrIdghom2_text{"alam nakhlukkum", "qur robbi", "irkam ma'anaa"},
      arrIdghom3_idx{"t_tho", "dz_zho", "d_ta", "t_da", "th_ta", "ts_dza"},
      arrIdghom3_pic{"idghom3_1", "idghom3_2", "idghom3_3", "idghom3_4", "idghom3_5", "idghom3_6"},
      arrIdghom3_text{"hammath thooifatun", "izh zholamuu", "qot ta'lamuuna", "atsqolad da'awaa", "ahattu",
                      "yalhadz dzalika"} {}

void SubScene5_3_Sample::Describe(hj::Describer<SubScene5_3_Sample>& d) {
  d.Field("imgPicture", &SubScene5_3_Sample::imgPicture)
      .Field("imgIndex", &SubScene5_3_Sample::imgIndex)
      .Field("textImage", &SubScene5_3_Sample::textImage)
      .Field("textTitle", &SubScene5_3_Sample::textTitle)
      .Field("textSubtitle", &SubScene5_3_Sample::textSubtitle)
      .State("strPicturePath", &SubScene5_3_Sample::strPicturePath)
      .State("strPictureIndexPath", &SubScene5_3_Sample::strPictureIndexPath)
      .State("strAudioPath", &SubScene5_3_Sample::strAudioPath);
}

void SubScene5_3_Sample::OnCreate() { gameController = GameController::FindOrCreate(); }

void SubScene5_3_Sample::OnStart() {
  const StringList* idx = &arrIdghom1_idx;
  const StringList* pic = &arrIdghom1_pic;
  const StringList* text = &arrIdghom1_text;
  std::string title = "Contoh Idghom Mutamatsilain";
  switch (GameController::Category()) {
    case 1:
      idx = &arrIdghom2_idx, pic = &arrIdghom2_pic, text = &arrIdghom2_text;
      title = "Contoh Idghom Mutaqoribain";
      break;
    case 2:
      idx = &arrIdghom3_idx, pic = &arrIdghom3_pic, text = &arrIdghom3_text;
      title = "Contoh Mutajanisain";
      break;
    default:
      break;
  }

  if (textTitle) textTitle->SetText(title);
  if (textSubtitle) textSubtitle->SetText("Contoh: " + (textTitle ? textTitle->text : title));

  // A row outside the group shows no pair, no phrase and no sound.
  const int row = GameController::Index();
  const bool inGroup = row >= 0 && row < static_cast<int>(pic->size());
  const auto at = [&](const StringList& list) { return inGroup ? list[static_cast<std::size_t>(row)] : std::string(); };

  if (auto* image = imgIndex ? imgIndex->Get<hj::Image>() : nullptr)
    image->sprite = inGroup ? gameController->LoadSprite(strPictureIndexPath + at(*idx)) : nullptr;
  if (auto* image = imgPicture ? imgPicture->Get<hj::Image>() : nullptr)
    image->sprite = inGroup ? gameController->LoadSprite(strPicturePath + at(*pic)) : nullptr;
  if (textImage) textImage->SetText(at(*text));
  if (auto* audio = imgPicture ? imgPicture->Get<hj::AudioSource>() : nullptr)
    audio->SetClip(inGroup ? gameController->LoadAudioClip(strAudioPath + at(*pic)) : nullptr);
}

void SubScene5_3_Sample::EachFrame() {
  // Back to the scene that opened this one, or home.
  if (hj::Input::KeyWentDown(hj::Key::Escape)) gameController->LoadParentScene();
}
