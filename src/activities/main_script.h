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
// Rows that do not fit scroll: a drag (with a little momentum after it) and
// the mouse wheel; the board starts unscrolled, and the last row can be
// scrolled clear of the play-all button. A press that becomes a drag opens
// nothing. The arrow keys move the keyboard's ring, and the board follows
// the item the ring goes to until its row shows whole.
class MainScript : public hj::Component {
 public:
  static void Describe(hj::Describer<MainScript>& d);

  hj::GuiSkinPtr mySkin;
  hj::TexturePtr btnPlay;

 private:
  std::shared_ptr<GameController> gameController;
  bool tracking_ = false;  // a press on the board is held
  bool dragged_ = false;   // the held press has moved far enough to be a drag
  float pressY_ = 0, lastY_ = 0, velocity_ = 0;
  void Scroll();
  // The board's top edge and the row size, in window pixels.
  float GridTop() const;
  float RowHeight() const;
  // Where rows stop showing whole: above the play-all button.
  float ViewBottom() const;
  void BringRowIntoView(int row);

 public:
  std::vector<hj::TexturePtr> btnObjects;
  std::vector<std::string> arrObjects;
  std::vector<hj::TexturePtr> btnObjects2;
  bool isPlaySpeaker = false;
  int playIndex = 0;
  // How far the rows are scrolled up, in window pixels (0 at the start).
  float scrollOffset = 0;
  // The most it can be in this window.
  float MaxScroll() const;
  static constexpr float kDragStartPixels = 10;

  void OnCreate() override;
  void OnStart() override;
  void EachFrame() override;
  void OnGuiPass() override;
};
