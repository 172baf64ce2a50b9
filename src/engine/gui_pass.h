#pragma once
#include <string>
#include <vector>

#include "engine/device.h"
#include "platform/gui.h"

namespace hj {

// A button drawn by the immediate-mode GUI in the last pass.
struct GuiButtonRecord {
  Rect rect;  // window pixels
  std::string texturePath;
  std::string label;
  // What gives it its shape (its frame, else its picture), and the group it
  // was drawn in (-1 outside any), for the keyboard's ring and order.
  TexturePtr shape;
  int group = -1;
  int id = -1;       // its place among every button of the pass, drawn or clipped
  Rect whole;        // before clipping
  bool scrolls = false;  // drawn in a group whose content the caller scrolls
  Rect groupView;    // that group's clip, window pixels
  bool keepsShape = false;  // its frame is drawn at the shape's proportions, centred
};

// The immediate-mode GUI of a world: each frame's pass, in which components
// draw buttons, labels and groups from their GUI hook, and the press that
// makes a click across frames (pressed on a button, released over the same).
class GuiPass {
 public:
  // The pointer of this frame's input, as the scene sees it.
  void StartInput();
  void Pressed(Vector2 at);
  void Released(Vector2 at);
  // A press ends without a click: an overlay took its release, a scene loaded.
  void Cancel() { activeButton_ = -1; }

  // Around the components' GUI hooks; pointerHeld draws the pressed button pressed.
  // Outside every group, rects are relative to root's corner and clipped to
  // rootClip (window pixels: the scene's screen, a band in a portrait window).
  void Begin(bool pointerHeld, const Rect& root = {}, const Rect& rootClip = {0, 0, 1e9f, 1e9f});
  void End();

  bool Button(const Rect& r, const TexturePtr& image, const std::string& label, const GuiStyle& style);
  void Label(const Rect& r, const std::string& text, const GuiStyle& style);
  // A scrolling group's buttons clipped out of view are kept for the keyboard.
  void BeginGroup(const Rect& r, bool scrolls = false);
  void EndGroup();
  // The skin set in this pass; none at its start.
  GuiSkinPtr skin;

  // What the last finished pass drew, to go over the scene.
  const std::vector<DrawCommand>& commands() const { return commands_; }
  // The buttons the last pass drew, in drawing order.
  const std::vector<GuiButtonRecord>& lastButtons() const { return lastButtons_; }
  // The buttons of scrolling groups the last pass clipped out of view: the
  // keyboard can still go to them, and their group's owner scrolls them in.
  const std::vector<GuiButtonRecord>& lastOutOfView() const { return lastOutOfView_; }
  // Every button of the last pass, drawn or clipped.
  int lastButtonCount() const { return lastButtonCount_; }
  // In the pass in progress: the buttons so far, and what the last one shows.
  int buttonsSoFar() const { return buttonCounter_; }
  const std::string& lastTexturePath() const { return lastTexturePath_; }

 private:
  struct Group {
    Rect screen;  // window pixels
    Rect clip;
    int id;
    bool scrolls;
  };
  // A rect of the innermost group in window pixels, and that group's clip.
  void Place(const Rect& r, Rect& screen, Rect& clip) const;
  // A visible button's frame, picture and label; held: pressed now.
  void DrawButton(const Rect& screen, const Rect& clip, const TexturePtr& image, const std::string& label,
                  const GuiStyle& style, bool held);

  Rect root_, rootClip_{0, 0, 1e9f, 1e9f};
  std::vector<Group> groups_;
  int groupCounter_ = 0;
  std::vector<GuiButtonRecord> buttons_, lastButtons_, outOfView_, lastOutOfView_;
  int buttonCounter_ = 0, lastButtonCount_ = 0;
  std::string lastTexturePath_;  // of the button drawn last in the pass
  int activeButton_ = -1;
  bool pointerHeld_ = false;
  Vector2 pressPoint_, releasePoint_;
  bool pressThisFrame_ = false, releaseThisFrame_ = false;
  std::vector<DrawCommand> commands_;
};

}  // namespace hj
