#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/types.h"

namespace hj {

// A named style for immediate-mode controls: a frame picture for the normal
// and the pressed state, drawn behind the control's content.
struct GuiStyle {
  std::string name;
  TexturePtr normal;
  TexturePtr active;
  // Space between the frame and the content, in pixels at 800 x 480.
  float padding = 0;
  // The frame keeps its picture's shape, fitted and centred in the control's
  // rectangle (which still takes the touch), instead of being stretched to it.
  bool keepAspect = false;
  Color textColor{0.1f, 0.1f, 0.15f, 1};
  float fontSize = 20;
};

class GuiSkin {
 public:
  std::vector<GuiStyle> styles;
  // The style of that name; a plain style when the skin has none.
  const GuiStyle& GetStyle(const std::string& name) const;
};
using GuiSkinPtr = std::shared_ptr<GuiSkin>;

// The immediate-mode GUI, used from OnGuiPass. Rects are in window pixels,
// origin top left, relative to the innermost open group.
namespace Gui {
void UseSkin(GuiSkinPtr skin);
GuiSkinPtr CurrentSkin();
// Draws a picture button; true when it was clicked (pressed and released
// over it) in this pass.
bool Button(const Rect& r, const TexturePtr& image, const GuiStyle& style);
bool Button(const Rect& r, const std::string& label, const GuiStyle& style);
void Label(const Rect& r, const std::string& text, const GuiStyle& style);
// A clipping group with its own origin.
void BeginGroup(const Rect& r);
// The same for content its caller scrolls: the keyboard's focus can go on
// to its buttons out of view, and the caller brings the one it arrives at
// into view (FocusArrived).
void BeginScrollingGroup(const Rect& r);
void EndGroup();
// True in the pass after the keyboard's focus moved onto the button drawn
// just before (or showed on it): where to scroll to.
bool FocusArrived();
}  // namespace Gui

}  // namespace hj
