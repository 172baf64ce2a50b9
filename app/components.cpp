// Every component class of the app, by the name scene files use.
#include "app.h"
#include "core/game_controller.h"
#include "decorations/audio_player.h"
// activities: board, item view, practice
// activities: quiz, training
// activities: joined forms, idghom, ghunnah
#include "activities/connect_script.h"
#include "activities/set_index_controller5_3.h"
#include "activities/set_index_controller5_4.h"
#include "activities/sub_scene5_3_sample.h"
#include "activities/sub_scene5_4_sample.h"
// shell: navigation controls
// shell: menu, quit, pause, music, screen
// decorations
// ads
#include "engine/builtin_components.h"

namespace hj {

void RegisterAllComponents(ComponentRegistry& r) {
  RegisterEngineComponents(r);
  r.Add<GameController>("GameController");
  r.Add<AudioPlayer>("AudioPlayer");
  // activities: board, item view, practice
  // activities: quiz, training
  // activities: joined forms, idghom, ghunnah
  r.Add<ConnectScript>("ConnectScript");
  r.Add<SubScene5_3_Sample>("SubScene5_3_Sample");
  r.Add<SetIndexController5_3>("SetIndexController5_3");
  r.Add<SubScene5_4_Sample>("SubScene5_4_Sample");
  r.Add<SetIndexController5_4>("SetIndexController5_4");
  // shell: navigation controls
  // shell: menu, quit, pause, music, screen
  // decorations
  // ads
}

}  // namespace hj
