#include "activities/training_script.h"
#include "core/names.h"
#include "core/progress.h"

#include "platform/audio_source.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/registry.h"

void TrainingScript::Describe(hj::Describer<TrainingScript>& d) {
  d.Field("textScore", &TrainingScript::textScore)
      .Field("textMessage1", &TrainingScript::textMessage1)
      .Field("textMessage2", &TrainingScript::textMessage2)
      .Field("textMessage3", &TrainingScript::textMessage3)
      .Field("imgPicture1", &TrainingScript::imgPicture1)
      .Field("imgPicture2", &TrainingScript::imgPicture2)
      .Field("imgPicture3", &TrainingScript::imgPicture3)
      .State("arrObjects", &TrainingScript::arrObjects)
      .State("arrTextObjects", &TrainingScript::arrTextObjects)
      .State("arrPictures", &TrainingScript::arrPictures)
      .State("intScore", &TrainingScript::intScore)
      .Field("effectRead", &TrainingScript::effectRead)
      .Field("effectReveal", &TrainingScript::effectReveal)
      .Field("effectScore", &TrainingScript::effectScore)
      .Field("effectCelebrate", &TrainingScript::effectCelebrate)
      .Field("celebrateEvery", &TrainingScript::celebrateEvery)
      .State("intStreak", &TrainingScript::intStreak)
      .State("isPlaySpeaker", &TrainingScript::isPlaySpeaker)
      .State("playIndex", &TrainingScript::playIndex)
      .State("pictureCount", &TrainingScript::pictureCount)
      .Operation("Button_Picture_Click", &TrainingScript::Button_Picture_Click);
}

void TrainingScript::OnCreate() { gameController = GameController::FindOrShared(); }

void TrainingScript::OnStart() {
  if (gameController) {
    arrObjects = gameController->GetObjects();
    arrTextObjects = gameController->getTextObjects();
  }
  ResetGame();
}

void TrainingScript::Button_Picture_Click(int id) {
  GameController::SetIsAnswered(true);
  GameController::SetPictureIndex(id);
}

void TrainingScript::ShowOnCards(const hj::Ref<hj::Effect>& effect) const {
  auto* e = effect.get();
  if (!e) return;
  for (const auto* card : {&imgPicture1, &imgPicture2, &imgPicture3})
    if (auto* o = card->get()) e->Play(o);
}

void TrainingScript::EachFrame() {
  if (hj::Input::KeyWentDown(hj::Key::Escape) && gameController) gameController->GoHome();

  if (GameController::IsAnswered()) {
    GameController::SetIsAnswered(false);
    if (GameController::PictureIndex() != 0)
      CountAsRead();
    else
      Reveal();
  }

  if (textScore) textScore->SetText("Dibaca: " + std::to_string(intScore));

  if (isPlaySpeaker && !(gameController && gameController->IsPlayingSound())) SoundNextOfReveal();
}

// The turn was read: counted, rewarded, and the next one dealt.
void TrainingScript::CountAsRead() {
  intScore += 1;
  Progress::Earn(Progress::Activity::Training, GameController::Category());
  // The new turn's texts are hidden: a reveal run still going would read
  // them out. The sound already playing is left to finish.
  isPlaySpeaker = false;
  playIndex = 0;
  ResetGame();
  ShowOnCards(effectRead);
  if (auto* e = effectScore.get(); e && textScore) e->Play(textScore->owner());
  ++intStreak;
  if (auto* c = effectCelebrate.get(); c && celebrateEvery > 0 && intStreak % celebrateEvery == 0)
    c->Play(c->owner());
}

// Choice 0: the texts shown and a run that sounds the three in turn.
void TrainingScript::Reveal() {
  ShowOnCards(effectReveal);
  intStreak = 0;
  ShowTexts(true);
  isPlaySpeaker = true;
  playIndex = 0;
}

// The reveal run's next item, once the last one has been heard; the run ends
// after the turn's last card.
void TrainingScript::SoundNextOfReveal() {
  if (playIndex < pictureCount && playIndex < static_cast<int>(arrIdx.size())) {
    GameController::SetIndex(arrIdx[static_cast<std::size_t>(playIndex)]);
    if (gameController) gameController->PlaySoundFile(gameController->GetAudioLocation());
    playIndex += 1;
  } else {
    isPlaySpeaker = false;
    playIndex = 0;
  }
}

void TrainingScript::ResetGame() {
  const int n = static_cast<int>(arrObjects.size());
  arrPictures.assign(static_cast<std::size_t>(pictureCount > 0 ? pictureCount : 0), std::string());
  arrIdx.assign(arrPictures.size(), 0);
  // Without a catalogue (no controller at all) there is nothing to deal.
  if (n == 0 || !gameController || pictureCount != 3) {
    ShowTexts(false);
    return;
  }

  // Draw k lands in slot 2 - k.
  hj::Text* texts[3] = {textMessage3.get(), textMessage2.get(), textMessage1.get()};
  for (int k = 0; k < 3; ++k) {
    const int drawn = hj::Random::Range(n);
    arrIdx[static_cast<std::size_t>(k)] = drawn;
    arrPictures[static_cast<std::size_t>(2 - k)] = hj::core::PictureName(arrObjects[static_cast<std::size_t>(drawn)]);
    if (texts[k]) texts[k]->SetText(hj::core::EntryAt(arrTextObjects, drawn));
  }

  hj::SceneObject* places[3] = {imgPicture1.get(), imgPicture2.get(), imgPicture3.get()};
  for (int i = 0; i < 3; ++i)
    if (places[i])
      if (auto* image = places[i]->Get<hj::Image>()) image->sprite = LoadSprite(i);

  for (int k = 0; k < 3; ++k) {
    GameController::SetIndex(arrIdx[static_cast<std::size_t>(k)]);
    if (auto* place = places[2 - k])
      if (auto* audio = place->Get<hj::AudioSource>()) audio->SetClip(gameController->LoadAudioClip());
  }

  ShowTexts(false);
}

hj::SpritePtr TrainingScript::LoadSprite(int idx) const {
  if (!gameController || idx < 0 || idx >= static_cast<int>(arrPictures.size())) return nullptr;
  return gameController->LoadSprite(gameController->getPicturePath(0) + arrPictures[static_cast<std::size_t>(idx)]);
}

void TrainingScript::ShowTexts(bool visible) {
  for (auto* text : {textMessage1.get(), textMessage2.get(), textMessage3.get()})
    if (text) text->SetVisible(visible);
}
