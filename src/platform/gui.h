#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/types.h"

namespace hj {

// A named look for immediate-mode controls: a frame picture for the normal
// and the pressed state, drawn behind the control's content.
struct GuiLook {
  std::string name;
  TexturePtr normal;
  TexturePtr active;
  // Space between the frame and the content, in pixels at 800 x 480.
  float padding = 0;
  Color textColor{0.1f, 0.1f, 0.15f, 1};
  float fontSize = 20;
};

class GuiTheme {
 public:
  std::vector<GuiLook> styles;
  // The style of that name; a plain style when the skin has none.
  const GuiLook& GetLook(const std::string& name) const;
};
using GuiThemePtr = std::shared_ptr<GuiTheme>;

// The immediate-mode GUI, used from OnGuiPass. Rects are in window pixels,
// origin top left, relative to the innermost open group.
namespace Gui {
void UseTheme(GuiThemePtr skin);
GuiThemePtr skin();
// Draws a picture button; true when it was clicked (pressed and released
// over it) in this pass.
bool Button(const Rect& r, const TexturePtr& image, const GuiLook& style);
bool Button(const Rect& r, const std::string& label, const GuiLook& style);
void Label(const Rect& r, const std::string& text, const GuiLook& style);
void DrawTexture(const Rect& r, const TexturePtr& image);
// A clipping group with its own origin.
void BeginGroup(const Rect& r);
void EndGroup();
}  // namespace Gui

}  // namespace hj
