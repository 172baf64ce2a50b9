#pragma once
#include <memory>
#include <string>

#include "core/game_controller.h"
#include "platform/scene_object.h"

// A button that opens a category: selects the category and item, then opens
// the scene while remembering the scene it was pressed in as the parent.
class LauncherCategory : public hj::Component {
 public:
  static void Describe(hj::Describer<LauncherCategory>& d);

  std::string sceneName;
  int category = 0;
  int index = 0;

  void OnCreate() override;
  void Button_Launcher_Click();

 private:
  std::shared_ptr<GameController> gameController;
};
