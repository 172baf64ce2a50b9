// Every component class of the app, by the name scene files use.
#include "app.h"
#include "core/game_controller.h"
#include "decorations/audio_player.h"
// activities: board, item view, practice
#include "activities/main_script.h"
#include "activities/board_title_script.h"
#include "activities/play_script.h"
#include "activities/practice_script.h"
// activities: quiz, training
#include "activities/quiz_script.h"
#include "activities/training_controller.h"
#include "activities/training_script.h"
// activities: joined forms, idghom, ghunnah
#include "activities/connect_script.h"
#include "activities/letter_names_script.h"
#include "activities/set_index_controller5_3.h"
#include "activities/set_index_controller5_4.h"
#include "activities/sub_scene5_3_sample.h"
#include "activities/sub_scene5_4_sample.h"
// activities: tracing letters, look-alike letters
#include "activities/look_alike_script.h"
#include "activities/report_script.h"
#include "activities/tracing_script.h"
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
#include "shell/game_music.h"
#include "shell/game_music_on_off.h"
#include "shell/menu_script.h"
#include "shell/parent_gate.h"
#include "shell/pauser.h"
#include "shell/quit_controller.h"
#include "shell/transform_resolution.h"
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
  r.Add<MainScript>("MainScript");
  r.Add<BoardTitleScript>("BoardTitleScript");
  r.Add<PlayScript>("PlayScript");
  r.Add<PracticeScript>("PracticeScript");
  // activities: quiz, training
  r.Add<QuizScript>("QuizScript");
  r.Add<TrainingScript>("TrainingScript");
  r.Add<TrainingController>("TrainingController");
  // activities: joined forms, idghom, ghunnah
  r.Add<ConnectScript>("ConnectScript");
  r.Add<LetterNamesScript>("LetterNamesScript");
  r.Add<SubScene5_3_Sample>("SubScene5_3_Sample");
  r.Add<SetIndexController5_3>("SetIndexController5_3");
  r.Add<SubScene5_4_Sample>("SubScene5_4_Sample");
  r.Add<SetIndexController5_4>("SetIndexController5_4");
  // activities: tracing letters, look-alike letters
  r.Add<TracingScript>("TracingScript");
  r.Add<LookAlikeScript>("LookAlikeScript");
  r.Add<ReportScript>("ReportScript");
  // shell: navigation controls
  r.Add<LauncherScript>("LauncherScript");
  r.Add<LauncherCategory>("LauncherCategory");
  r.Add<SubScript>("SubScript");
  r.Add<BackScript>("BackScript");
  r.Add<BreakScript>("BreakScript");
  r.Add<SetIndexController>("SetIndexController");
  r.Add<ResetGame>("ResetGame");
  r.Add<SetTextScript>("SetTextScript");
  r.Add<ParentGate>("ParentGate");
  // shell: menu, quit, pause, music, screen
  r.Add<MenuScript>("MenuScript");
  r.Add<QuitController>("QuitController");
  r.Add<Pauser>("Pauser");
  r.Add<GameMusic>("GameMusic");
  r.Add<GameMusicOnOff>("GameMusicOnOff");
  r.Add<TransformResolution>("TransformResolution");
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
  r.Add<GDPRScript>("GDPRScript");
  r.Add<AdsManagerScript>("AdsManagerScript");
  r.Add<AdsCustomScript>("AdsCustomScript");
}

}  // namespace hj
