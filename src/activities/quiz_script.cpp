#include "activities/quiz_script.h"
#include "core/names.h"
#include "core/progress.h"

#include <utility>

#include "platform/audio_source.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/registry.h"

namespace {

constexpr int kSlots = 5;

}  // namespace

void QuizScript::Describe(hj::Describer<QuizScript>& d) {
  d.Field("textScore", &QuizScript::textScore)
      .Field("textDescription", &QuizScript::textDescription)
      .Field("imgPicture1", &QuizScript::imgPicture1)
      .Field("imgPicture2", &QuizScript::imgPicture2)
      .Field("imgPicture3", &QuizScript::imgPicture3)
      .Field("imgPicture4", &QuizScript::imgPicture4)
      .Field("imgPicture5", &QuizScript::imgPicture5)
      .State("arrObjects", &QuizScript::arrObjects)
      .State("arrTextObjects", &QuizScript::arrTextObjects)
      .State("arrPictures", &QuizScript::arrPictures)
      .State("strObject", &QuizScript::strObject)
      .State("intScore", &QuizScript::intScore)
      .Field("effectRight", &QuizScript::effectRight)
      .Field("effectWrong", &QuizScript::effectWrong)
      .Field("effectScore", &QuizScript::effectScore)
      .Field("effectCelebrate", &QuizScript::effectCelebrate)
      .Field("celebrateEvery", &QuizScript::celebrateEvery)
      .State("intStreak", &QuizScript::intStreak)
      .Operation("Button_Picture_Click", &QuizScript::Button_Picture_Click);
}

void QuizScript::OnCreate() { gameController = GameController::FindOrShared(); }

void QuizScript::OnStart() {
  if (gameController) {
    arrObjects = gameController->GetObjects();
    arrTextObjects = gameController->getTextObjects();
  }
  ResetGame();
}

void QuizScript::EachFrame() {
  if (hj::Input::KeyWentDown(hj::Key::Escape) && gameController) gameController->LoadParentScene();
  if (textScore) textScore->SetText("Nilai: " + std::to_string(intScore));
}

// A touch is right when the touched slot shows the asked item. In a
// category of ten the asked item stands in two slots, and both are right.
void QuizScript::Button_Picture_Click(int id) {
  bool right = id >= 0 && id < static_cast<int>(arrPictures.size()) &&
               arrPictures[static_cast<std::size_t>(id)] == strObject;
  if (right) {
    Show(effectRight, Slot(id));
    if (!answeredRight_) {
      answeredRight_ = true;
      ++intStreak;
      if (auto* c = effectCelebrate.get(); c && celebrateEvery > 0 && intStreak % celebrateEvery == 0)
        c->Play(c->owner());
    }
    FoundCorrectPicture();
  } else {
    Show(effectWrong, Slot(id));
    intStreak = 0;
    NotFoundCorrectPicture();
  }
}

void QuizScript::Show(const hj::Ref<hj::Effect>& effect, hj::SceneObject* on) const {
  if (auto* e = effect.get(); e && on) e->Play(on);
}

void QuizScript::FoundCorrectPicture() {
  if (gameController) gameController->PlaySoundFile(GameController::SoundWin());
  StartRoutine(WinnerFunction(1.0f));
}

void QuizScript::NotFoundCorrectPicture() {
  intScore -= 1;
  if (gameController) gameController->PlaySoundFile(GameController::SoundError());
}

hj::Routine QuizScript::WinnerFunction(float waitTime) {
  co_await hj::WaitSeconds{waitTime};
  intScore += 1;
  Progress::Earn(Progress::Activity::Quiz, GameController::Category());
  if (textScore) Show(effectScore, textScore->owner());
  ResetGame();
}

hj::SceneObject* QuizScript::Slot(int idx) const {
  const hj::Ref<hj::SceneObject>* slots[kSlots] = {&imgPicture1, &imgPicture2, &imgPicture3, &imgPicture4,
                                                   &imgPicture5};
  return idx >= 0 && idx < kSlots ? slots[idx]->get() : nullptr;
}

void QuizScript::ResetGame() {
  const int n = static_cast<int>(arrObjects.size());
  // Without a catalogue (no controller at all) there is nothing to ask.
  if (n == 0 || !gameController) return;
  answeredRight_ = false;

  const int a = hj::Random::Range(n);
  GameController::SetIndex(a);
  strObject = hj::core::PictureName(arrObjects[static_cast<std::size_t>(a)]);
  if (textDescription) {
    textDescription->SetText(hj::core::EntryAt(arrTextObjects, a));
    if (auto* audio = textDescription->Get<hj::AudioSource>()) audio->SetClip(gameController->LoadAudioClip());
  }
  gameController->PlaySoundFile(gameController->GetAudioLocation());

  // The asked item and the ones 1, 3, 6 and 10 places after it.
  arrPictures.assign(kSlots, std::string());
  arrPictures[0] = strObject;
  int p = a;
  for (int k = 1; k < kSlots; ++k) {
    p = (p + k) % n;
    arrPictures[static_cast<std::size_t>(k)] = hj::core::PictureName(arrObjects[static_cast<std::size_t>(p)]);
  }
  for (int i = 0; i < kSlots; ++i) {
    const int b = hj::Random::Range(kSlots);
    std::swap(arrPictures[static_cast<std::size_t>(i)], arrPictures[static_cast<std::size_t>(b)]);
  }
  // The last slot that shows the asked item.
  for (int i = 0; i < kSlots; ++i)
    if (arrPictures[static_cast<std::size_t>(i)] == strObject) GameController::SetPictureIndex(i);

  for (int i = 0; i < kSlots; ++i)
    if (auto* slot = Slot(i))
      if (auto* image = slot->Get<hj::Image>()) image->sprite = LoadSprite(i);
}

hj::SpritePtr QuizScript::LoadSprite(int idx) const {
  if (!gameController || idx < 0 || idx >= static_cast<int>(arrPictures.size())) return nullptr;
  return gameController->LoadSprite(gameController->getPicturePath(0) + arrPictures[static_cast<std::size_t>(idx)]);
}
