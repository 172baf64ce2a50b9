#include "shell/game_music_on_off.h"

#include <memory>

#include "platform/application.h"
#include "platform/audio_source.h"
#include "platform/ui.h"

void GameMusicOnOff::Describe(hj::Describer<GameMusicOnOff>& d) {
  d.Field("speakerOn", &GameMusicOnOff::speakerOn)
      .Field("speakerOff", &GameMusicOnOff::speakerOff)
      .State("gameMusic", &GameMusicOnOff::gameMusic)
      .Operation("SetMusicOnOff", &GameMusicOnOff::SetMusicOnOff)
      .Operation("CheckMusicOnOff", &GameMusicOnOff::CheckMusicOnOff);
}

void GameMusicOnOff::OnCreate() {
  if (auto* obj = hj::SceneObject::FindByTag("GameMusic"))
    if (auto music = obj->GetShared<GameMusic>()) {
      // A copy the scene brought along removes itself; the button works the
      // music that survives.
      GameMusic* survivor = GameMusic::Instance();
      if (survivor && survivor != music.get())
        gameMusic = std::static_pointer_cast<GameMusic>(survivor->shared_from_this());
      else
        gameMusic = music;
    }
  if (!gameMusic && hj::App::InEditor())
    hj::Log::Write("GameMusicOnOff: no object tagged \"GameMusic\" was found on creation");
}

void GameMusicOnOff::OnEnabled() {
  std::weak_ptr<hj::Component> self = weak_from_this();
  subscription_ = hj::Scenes::SubscribeSceneLoaded([self](const hj::Scene& scene) {
    if (auto c = self.lock()) static_cast<GameMusicOnOff&>(*c).SceneLoaded(scene);
  });
}

void GameMusicOnOff::OnDisabled() {
  if (subscription_) hj::Scenes::UnsubscribeSceneLoaded(subscription_);
  subscription_ = 0;
}

void GameMusicOnOff::SceneLoaded(const hj::Scene& scene) {
  if (scene.buildIndex != 0) {
    if (owner()) hj::SceneObject::Destroy(owner());
    return;
  }
  CheckMusicOnOff();
}

void GameMusicOnOff::CheckMusicOnOff() {
  GameMusic* music = gameMusic.get();
  auto* image = Get<hj::Image>();
  if (!music || !image) return;
  image->sprite = music->isPlaying ? speakerOn : speakerOff;
}

void GameMusicOnOff::SetMusicOnOff() {
  GameMusic* music = gameMusic.get();
  if (!music) return;
  auto* audio = music->Get<hj::AudioSource>();
  auto* image = Get<hj::Image>();
  if (music->isPlaying) {
    if (image) image->sprite = speakerOff;
    if (audio) audio->Stop();
    music->isPlaying = false;
  } else {
    if (image) image->sprite = speakerOn;
    if (audio) audio->Play();
    music->isPlaying = true;
  }
}
