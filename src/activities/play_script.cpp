#include "activities/play_script.h"
#include "core/progress.h"

#include "platform/audio_source.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scenes.h"

void PlayScript::Describe(hj::Describer<PlayScript>& d) {
  d.Field("imgPicture", &PlayScript::imgPicture)
      .Field("textDescription", &PlayScript::textDescription)
      .Operation("Button_Home_Click", &PlayScript::Button_Home_Click);
}

void PlayScript::OnCreate() { gameController = GameController::FindOrCreate(); }

void PlayScript::OnStart() {
  // An item outside its category's list has empty names and texts: the path
  // then names a folder, which loads nothing, and the view stays empty.
  if (auto* picture = imgPicture.get()) {
    if (auto* image = picture->Get<hj::Image>())
      image->sprite = gameController->LoadSprite(gameController->getPictureLocation(0));
    if (auto* audio = picture->Get<hj::AudioSource>()) {
      audio->SetClip(gameController->LoadAudioClip());
      audio->Play();
      Progress::Earn(Progress::Activity::Board, GameController::Category());
    }
  }
  if (auto* text = textDescription.get()) text->SetText(gameController->getTextObject());
}

void PlayScript::EachFrame() {
  if (hj::Input::KeyWentDown(hj::Key::Escape)) Button_Home_Click();
}

void PlayScript::Button_Home_Click() { hj::Scenes::Load("MainScene"); }
