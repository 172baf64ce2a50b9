#pragma once
#include <string>

#include "platform/resources.h"
#include "platform/scene_object.h"

namespace hj {

// Where an interface element sits, in the 800 x 480 reference space that is
// scaled to the window. anchor (0,0) is the top-left corner of the screen,
// (1,1) the bottom-right; position moves the element's centre from the
// anchor point, in reference pixels (y down); size is in reference pixels.
class RectTransform : public Component {
 public:
  Vector2 anchor{0.5f, 0.5f};
  Vector2 position{0, 0};
  Vector2 size{100, 100};
};

// A text element: set the text, show or hide it (hidden = disabled).
class Text : public Component {
 public:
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
class Image : public Component {
 public:
  SpritePtr sprite;
  Color color{1, 1, 1, 1};
  bool preserveAspect = true;
};

// What a button calls when clicked: an operation of a component, bound in
// the scene file, with no argument or one int, bool or string.
struct ButtonBinding;

// Clicks on a release over the button it was pressed on.
class Button : public Component {
 public:
  bool interactable = true;
  ~Button() override;
  // Runs the bound operations, as a click does.
  void Click();

 private:
  friend struct ButtonBinding;
  std::shared_ptr<ButtonBinding> binding_;
};

}  // namespace hj
