#pragma once
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/scenes.h"
#include "platform/scene_object.h"
#include "shell/game_music.h"

// The speaker button of the home scene: switches the music off and on and
// shows a picture of the current state on its own image element. It
// refreshes that picture whenever the home scene has loaded; placed in any
// other scene it removes itself once that scene has loaded.
class GameMusicOnOff : public hj::Component {
 public:
  static void Describe(hj::Describer<GameMusicOnOff>& d);

  hj::SpritePtr speakerOn;
  hj::SpritePtr speakerOff;

  void SetMusicOnOff();
  void CheckMusicOnOff();

  void OnCreate() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void SceneLoaded(const hj::Scene& scene);

  hj::Ref<GameMusic> gameMusic;
  hj::Scenes::SubscriptionId subscription_ = 0;
};
