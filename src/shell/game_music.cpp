#include "shell/game_music.h"

#include <memory>

#include "platform/audio_source.h"

hj::Ref<GameMusic> GameMusic::instance;

void GameMusic::Describe(hj::Describer<GameMusic>& d) {
  d.Field("isPlaying", &GameMusic::isPlaying)
      .StateGetter("isInstance", hj::FieldKind::Bool, [](const GameMusic& m) { return Instance() == &m; });
}

GameMusic* GameMusic::Instance() { return instance.get(); }

void GameMusic::ResetInstance() { instance.reset(); }

void GameMusic::OnCreate() {
  hj::SceneObject* self = owner();
  if (!self) return;
  GameMusic* current = instance.get();
  if (current && current != this) {
    // A later copy. Its own audio must not sound even for a frame (the
    // music may be switched off), and look-ups must not find it while it
    // waits for the end of the frame to go.
    if (auto* audio = Get<hj::AudioSource>()) {
      audio->playOnCreate = false;
      audio->Stop();
    }
    self->SetActive(false);
    hj::SceneObject::Destroy(self);
    return;
  }
  instance = std::static_pointer_cast<GameMusic>(shared_from_this());
  hj::SceneObject::SurviveSceneLoads(self);
}
