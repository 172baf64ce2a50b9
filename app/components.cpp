// Every component class of the app, by the name scene files use.
#include "app.h"
#include "core/game_controller.h"
#include "decorations/audio_player.h"
// activities: board, item view, practice
// activities: quiz, training
#include "activities/quiz_script.h"
#include "activities/training_controller.h"
#include "activities/training_script.h"
// activities: joined forms, idghom, ghunnah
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
  r.Add<QuizScript>("QuizScript");
  r.Add<TrainingScript>("TrainingScript");
  r.Add<TrainingController>("TrainingController");
  // activities: joined forms, idghom, ghunnah
  // shell: navigation controls
  // shell: menu, quit, pause, music, screen
  // decorations
  // ads
}

}  // namespace hj
