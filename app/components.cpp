// Every component class of the app, by the name scene files use.
#include "app.h"
#include "core/game_controller.h"
#include "decorations/audio_player.h"
// activities: board, item view, practice
// activities: quiz, training
// activities: joined forms, idghom, ghunnah
// shell: navigation controls
// shell: menu, quit, pause, music, screen
// decorations
// ads
#include "ads/ads_custom_script.h"
#include "ads/ads_manager_script.h"
#include "ads/gdpr_script.h"
#include "engine/builtin_components.h"

namespace hj {

void RegisterAllComponents(ComponentRegistry& r) {
  RegisterEngineComponents(r);
  r.Add<GameController>("GameController");
  r.Add<AudioPlayer>("AudioPlayer");
  // activities: board, item view, practice
  // activities: quiz, training
  // activities: joined forms, idghom, ghunnah
  // shell: navigation controls
  // shell: menu, quit, pause, music, screen
  // decorations
  // ads
  r.Add<GDPRScript>("GDPRScript");
  r.Add<AdsManagerScript>("AdsManagerScript");
  r.Add<AdsCustomScript>("AdsCustomScript");
}

}  // namespace hj
