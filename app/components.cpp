// Every component class of the app, by the name scene files use.
#include "app.h"
#include "core/game_controller.h"
#include "decorations/audio_player.h"
// activities: board, item view, practice
// activities: quiz, training
// activities: joined forms, idghom, ghunnah
// shell: navigation controls
#include "shell/launcher_script.h"
#include "shell/launcher_category.h"
#include "shell/sub_script.h"
#include "shell/back_script.h"
#include "shell/break_script.h"
#include "shell/set_index_controller.h"
#include "shell/reset_game.h"
#include "shell/set_text_script.h"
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
  // shell: navigation controls
  r.Add<LauncherScript>("LauncherScript");
  r.Add<LauncherCategory>("LauncherCategory");
  r.Add<SubScript>("SubScript");
  r.Add<BackScript>("BackScript");
  r.Add<BreakScript>("BreakScript");
  r.Add<SetIndexController>("SetIndexController");
  r.Add<ResetGame>("ResetGame");
  r.Add<SetTextScript>("SetTextScript");
  // shell: menu, quit, pause, music, screen
  // decorations
  // ads
}

}  // namespace hj
