#include "activities/practice_script.h"
#include "core/names.h"
#include "core/progress.h"

#include <limits>

#include "platform/audio_source.h"
#include "platform/input.h"
#include "platform/registry.h"

void PracticeScript::Describe(hj::Describer<PracticeScript>& d) {
  d.Field("imagePicture", &PracticeScript::imagePicture)
      .Field("textScore", &PracticeScript::textScore)
      .Field("textDescription", &PracticeScript::textDescription)
      .State("arrObjects", &PracticeScript::arrObjects)
      .State("arrTextObjects", &PracticeScript::arrTextObjects)
      .State("arrPictures", &PracticeScript::arrPictures)
      .State("intScore", &PracticeScript::intScore)
      .Field("effectReveal", &PracticeScript::effectReveal)
      .State("pictureCount", &PracticeScript::pictureCount)
      .StateGetter("arrIdx", hj::FieldKind::StringList,
                   [](const PracticeScript& p) {
                     std::vector<std::string> out;
                     for (int i : p.arrIdx) out.push_back(std::to_string(i));
                     return out;
                   })
      .Operation("Button_Picture_Click", &PracticeScript::Button_Picture_Click)
      .Operation("Button_Prev_Click", &PracticeScript::Button_Prev_Click)
      .Operation("Button_Next_Click", &PracticeScript::Button_Next_Click);
}

void PracticeScript::OnCreate() { gameController = GameController::FindOrShared(); }

void PracticeScript::OnStart() {
  // Without any controller in the process there is nothing to practise.
  if (!gameController) return;
  arrObjects = gameController->GetObjects();
  arrTextObjects = gameController->getTextObjects();
  ResetGame();
}

void PracticeScript::EachFrame() {
  if (hj::Input::KeyWentDown(hj::Key::Escape) && gameController) gameController->LoadParentScene();
  if (auto* score = textScore.get()) score->SetText("Dibaca: " + std::to_string(intScore));
}

void PracticeScript::Button_Picture_Click() {
  if (auto* picture = imagePicture.get()) {
    if (auto* audio = picture->Get<hj::AudioSource>()) audio->Play();
    if (auto* e = effectReveal.get()) e->Play(picture);
  }
  if (auto* text = textDescription.get()) text->SetVisible(true);
}

void PracticeScript::Button_Prev_Click() {
  if (intScore > 0) --intScore;
  ResetGame();
}

void PracticeScript::Button_Next_Click() {
  if (intScore < std::numeric_limits<int>::max()) ++intScore;  // never wraps negative
  Progress::Earn(Progress::Activity::Practice, GameController::Category());
  ResetGame();
}

void PracticeScript::ResetGame() {
  const int n = static_cast<int>(arrObjects.size());
  arrPictures.assign(static_cast<std::size_t>(pictureCount > 0 ? pictureCount : 1), std::string());
  arrIdx.assign(arrPictures.size(), 0);
  if (n == 0 || !gameController) return;

  arrIdx[0] = intScore % n;
  arrPictures[0] = hj::core::PictureName(arrObjects[static_cast<std::size_t>(arrIdx[0])]);
  auto* picture = imagePicture.get();
  if (picture)
    if (auto* image = picture->Get<hj::Image>()) image->sprite = LoadSprite(0);
  GameController::SetIndex(arrIdx[0]);
  if (picture)
    if (auto* audio = picture->Get<hj::AudioSource>()) audio->SetClip(gameController->LoadAudioClip());
  if (auto* text = textDescription.get()) {
    text->SetText(hj::core::EntryAt(arrTextObjects, arrIdx[0]));
    text->SetVisible(false);
  }
}

hj::SpritePtr PracticeScript::LoadSprite(int idx) const {
  if (!gameController || idx < 0 || idx >= static_cast<int>(arrPictures.size())) return nullptr;
  return gameController->LoadSprite(gameController->getPicturePath(0) + arrPictures[static_cast<std::size_t>(idx)]);
}
