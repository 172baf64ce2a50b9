#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device.h"
#include "platform/input.h"

namespace hj {

class World;
class Component;
class Overlay;
struct GuiButtonRecord;

// One thing the keyboard can press: what it is, so that it is found again in
// a later frame, where it is on the screen and how round its corners are.
struct FocusTarget {
  enum class Kind { Button, GuiButton, Collider, Overlay };
  Kind kind = Kind::Button;
  std::weak_ptr<Component> component;  // the Button or the collider
  const Overlay* overlay = nullptr;
  int index = -1;           // the GUI button's place in its pass, or the overlay's stop
  std::string texturePath;  // what a GUI button shows, to know it again
  std::string name;         // the object's name, for the dump
  Rect rect;                // window pixels, where it lies (out of view for a scrolled board's item)
  Rect shown;               // the part in view: what the ring goes round and a tap hits
  float radius = 0;         // of its corners, window pixels
  bool first = false;       // where the ring starts on its screen
  int guiGroup = -1;        // GUI buttons drawn in one group keep their drawn order in a row
  int scrollGroup = -1;     // the scrolling group it belongs to, if any
  Rect groupView;           // that group's part of the screen
  bool tappable = true;     // a tap at the centre of what shows reaches it now

  bool SameAs(const FocusTarget& o) const;
  Vector2 centre() const { return {rect.x + rect.width / 2, rect.y + rect.height / 2}; }
  Vector2 tapPoint() const { return {shown.x + shown.width / 2, shown.y + shown.height / 2}; }
};

// The keyboard's way through the screen's pressable things: interface
// buttons, the last GUI pass's buttons, colliders marked focusable and the
// stops of an overlay that covers the screen. Tab and Shift+Tab go in
// reading order, the arrows to the nearest thing that way, Enter and Space
// tap the focused thing's centre. The ring shows once one of those keys is
// used and hides at the next touch.
class KeyboardFocus {
 public:
  explicit KeyboardFocus(World& world) : world_(world) {}

  struct Keys {
    bool tab = false, backwards = false, press = false;
    Key arrow = Key::None;
    bool back = false;  // the Back key only shows the ring: a question it opens is answered next
    bool any() const { return tab || press || back || arrow != Key::None; }
  };
  // The frame's keys; the point to tap when they pressed something.
  std::optional<Vector2> TakeKeys(const Keys& keys);
  void Touched() { shown_ = false; }
  // Whether the focus has moved onto (or showed on) that GUI button since the
  // last pass; PassDrawn ends that once the pass has been drawn.
  bool ArrivedAt(int guiId, const std::string& texturePath) const;
  void PassDrawn() { arrived_ = false; }
  // Follows the focused thing after the frame's changes: when it has gone or
  // is covered, the ring moves to the first thing of what is now on top,
  // and back to the covered one once that is reachable again.
  void Refresh();
  void Draw(std::vector<DrawCommand>& out);

  bool shown() const { return shown_; }
  // The focused thing as of the last refresh, when the ring shows.
  const FocusTarget* focused() const { return shown_ && current_ ? &*current_ : nullptr; }
  // Every pressable thing a tap at its centre reaches now, in Tab order.
  std::vector<FocusTarget> Targets();
  // Where an arrow key takes the ring from targets[at]: an index into
  // targets, or -1 when nothing lies that way.
  static int ArrowStep(const std::vector<FocusTarget>& targets, int at, Key arrow);

 private:
  int Find(const std::vector<FocusTarget>& targets, const FocusTarget& t) const;
  bool Alive(const FocusTarget& t) const;
  void Resolve(const std::vector<FocusTarget>& targets);
  void NoteArrival(const std::optional<FocusTarget>& before);
  float CornerRadius(const std::shared_ptr<class Texture>& texture);
  // The parts of Targets: where a tap lands, then each kind of thing.
  class TapReach;
  void AddButtons(const TapReach& reach, std::vector<FocusTarget>& out);
  void AddGuiButtons(const TapReach& reach, std::vector<FocusTarget>& out);
  void AddGuiButton(const TapReach& reach, const GuiButtonRecord& b, bool inView, std::vector<FocusTarget>& out);
  void AddColliders(const TapReach& reach, std::vector<FocusTarget>& out);

  World& world_;
  bool shown_ = false;
  bool arrived_ = false;
  std::optional<FocusTarget> current_;
  std::optional<FocusTarget> returnTo_;
  std::map<std::string, float> radiusByPath_;  // corner radius in texture pixels
  struct Ring {
    int width = 0, height = 0, radius = 0, band = 0;
    std::shared_ptr<Texture> texture;
  } ring_;
};

}  // namespace hj
