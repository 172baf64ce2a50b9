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
#include "decorations/background_spawner.h"
#include "decorations/up_down_spawner.h"
#include "decorations/move_to_click_position.h"
#include "decorations/object_mover.h"
#include "decorations/destroy_by_time.h"
#include "decorations/destroy_by_touch.h"
#include "decorations/camera_follow.h"
#include "decorations/painter.h"
#include "decorations/change_color.h"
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
  // shell: menu, quit, pause, music, screen
  // decorations
  r.Add<BackgroundSpawner>("BackgroundSpawner");
  r.Add<UpDownSpawner>("UpDownSpawner");
  r.Add<MoveToClickPosition>("MoveToClickPosition");
  r.Add<ObjectMover>("ObjectMover");
  r.Add<DestroyByTime>("DestroyByTime");
  r.Add<DestroyByTouch>("DestroyByTouch");
  r.Add<CameraFollow>("CameraFollow");
  r.Add<Painter>("Painter");
  r.Add<ChangeColor>("ChangeColor");
  // ads
}

}  // namespace hj
