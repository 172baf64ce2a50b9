#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/gui.h"
#include "platform/resources.h"
#include "platform/scene_object.h"

// The letter board: every item of the current category as a picture button,
// in rows of eight from right to left, drawn by the immediate-mode GUI with
// sizes scaled from the 800 x 480 design screen. Pressing an item opens the
// item view on it; the play-all button reads the whole category aloud.
class MainScript : public hj::Component {
 public:
  static void Describe(hj::Describer<MainScript>& d);

  hj::GuiSkinPtr mySkin;
  hj::TexturePtr btnPlay;

 private:
  std::shared_ptr<GameController> gameController;

 public:
  std::vector<hj::TexturePtr> btnObjects;
  std::vector<std::string> arrObjects;
  std::vector<hj::TexturePtr> btnObjects2;
  bool isPlaySpeaker = false;
  int playIndex = 0;

  void OnCreate() override;
  void OnStart() override;
  void EachFrame() override;
  void OnGuiPass() override;
};
