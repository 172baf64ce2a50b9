#include "activities/connect_script.h"

#include <string>

#include "platform/audio_source.h"
#include "platform/input.h"

namespace {

// An index outside the lists names no entry: the path is a bare folder, the
// store gives nothing for it, and the element is emptied.
void ShowPicture(const hj::Ref<hj::SceneObject>& obj, const GameController& gc, int slot) {
  if (auto* image = obj ? obj->Get<hj::Image>() : nullptr) image->sprite = gc.LoadSprite(gc.getPictureConnect(slot));
}

hj::AudioSource* AudioOf(const hj::Ref<hj::SceneObject>& obj) {
  return obj ? obj->Get<hj::AudioSource>() : nullptr;
}

void ShowText(const hj::Ref<hj::Text>& text, std::string value) {
  if (text) text->SetText(std::move(value));
}

}  // namespace

void ConnectScript::Describe(hj::Describer<ConnectScript>& d) {
  d.Field("picImage_0", &ConnectScript::picImage_0)
      .Field("picImage_1", &ConnectScript::picImage_1)
      .Field("picImage_2", &ConnectScript::picImage_2)
      .Field("picImage_3", &ConnectScript::picImage_3)
      .Field("picImageSample_1", &ConnectScript::picImageSample_1)
      .Field("picImageSample_2", &ConnectScript::picImageSample_2)
      .Field("picImageSample_3", &ConnectScript::picImageSample_3)
      .Field("textDescription", &ConnectScript::textDescription)
      .Field("textSample_1", &ConnectScript::textSample_1)
      .Field("textSample_2", &ConnectScript::textSample_2)
      .Field("textSample_3", &ConnectScript::textSample_3);
}

void ConnectScript::OnCreate() { gameController = GameController::FindOrCreate(); }

void ConnectScript::OnStart() {
  GameController& gc = *gameController;
  gc.SetIsReading(true);

  ShowPicture(picImage_0, gc, 0);
  if (auto* audio = AudioOf(picImage_0)) {
    audio->SetClip(gc.LoadAudioClip());
    audio->Play();
  }

  // The joined forms carry the letter's own sound (by Category and Index);
  // they wait for a touch.
  const hj::Ref<hj::SceneObject>* forms[] = {&picImage_1, &picImage_2, &picImage_3};
  for (int k = 1; k <= 3; ++k) {
    ShowPicture(*forms[k - 1], gc, k);
    if (auto* audio = AudioOf(*forms[k - 1])) audio->SetClip(gc.LoadAudioClip());
  }

  ShowText(textDescription, gc.getTextObject());

  const hj::Ref<hj::Text>* texts[] = {&textSample_1, &textSample_2, &textSample_3};
  const hj::Ref<hj::SceneObject>* samples[] = {&picImageSample_1, &picImageSample_2, &picImageSample_3};
  for (int k = 1; k <= 3; ++k) {
    const int slot = 10 + k;
    ShowText(*texts[k - 1], gc.GetObjectTextConnect(slot));
    ShowPicture(*samples[k - 1], gc, slot);
    if (auto* audio = AudioOf(*samples[k - 1])) audio->SetClip(gc.LoadAudioClipConnect(slot));
  }
}

void ConnectScript::EachFrame() {
  if (hj::Input::KeyWentDown(hj::Key::Escape)) gameController->LoadScene("MainScene");
}
