#pragma once
#include <string>

#include "platform/resources.h"
#include "platform/scene_object.h"

namespace hj {

// Where an interface element sits, in the 800 x 480 reference space that is
// scaled uniformly to the window (by the smaller of width / 800 and
// height / 480, so nothing is cut off from 4:3 to 19.5:9). anchor (0,0) is
// the top-left corner of the parent element (of the screen at the top
// level), (1,1) its bottom-right; position moves the element's centre from
// the anchor point, in reference pixels (y down); size is in reference
// pixels, times the object's scale. With fill set, the element covers its
// parent's whole rectangle (a backdrop) and position and size are ignored.
// Children move with their parent element. While something over the scene
// keeps a strip of the screen covered (an ad banner), the top-level
// elements are laid out on the rest, scaled to fit it; a top-level fill
// still covers the whole screen, and a top-level element with wholeScreen
// (a background picture that must reach every edge) ignores the strips.
class InterfaceRect : public Component {
 public:
  static void Describe(Describer<InterfaceRect>& d);
  Vector2 anchor{0.5f, 0.5f};
  Vector2 position{0, 0};
  Vector2 size{100, 100};
  bool fill = false;
  bool wholeScreen = false;
  // Where the element is on the screen now, in window pixels.
  Rect ScreenRect() const;
};

// A text element: set the text, show or hide it (hidden = disabled).
class Text : public Component {
 public:
  static void Describe(Describer<Text>& d);
  std::string text;
  float fontSize = 24;
  Color color{0.15f, 0.15f, 0.2f, 1};
  // "left", "center" or "right".
  std::string alignment = "center";
  bool wrap = true;
  bool bold = false;

  void SetText(std::string t) { text = std::move(t); }
  void SetVisible(bool visible) { SetEnabled(visible); }
  bool visible() const { return enabled(); }
};

// An image element showing a sprite; without a sprite it shows nothing.
// With keepAspect the picture is fitted inside the element's rectangle
// and centred; otherwise it is stretched to it. A slice border (picture
// pixels, drawn at reference scale) keeps a stretched frame's corners
// unstretched: the corners keep their size, the edges and middle stretch.
class Image : public Component {
 public:
  static void Describe(Describer<Image>& d);
  SpritePtr sprite;
  Color color{1, 1, 1, 1};
  bool keepAspect = true;
  float slice = 0;
};

// What a button calls when clicked: an operation of a component, bound in
// the scene file, with no argument or one int, bool or string.
struct ButtonBinding;

// Clicks on a release over the button it was pressed on. With confirmFirst
// a click runs its operations only once the app's confirmation step
// (App::Confirm) has been passed.
class Button : public Component {
 public:
  static void Describe(Describer<Button>& d);
  bool touchable = true;
  bool confirmFirst = false;
  // Where the keyboard's ring starts when this button's screen comes up
  // (the "no" of a question); otherwise it starts on the first in reading order.
  bool focusFirst = false;
  ~Button() override;
  // Runs the bound operations, as a click does.
  void Click();

 private:
  friend struct ButtonBinding;
  void RunBindings();
  std::shared_ptr<ButtonBinding> binding_;
  bool clicking_ = false;
};

}  // namespace hj
