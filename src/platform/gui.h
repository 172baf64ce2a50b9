#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/types.h"

namespace hj {

// A named look for immediate-mode controls: a frame picture for the normal
// and the pressed state, drawn behind the control's content.
struct GUIStyle {
  std::string name;
  TexturePtr normal;
  TexturePtr active;
  // Space between the frame and the content, in pixels at 800 x 480.
  float padding = 0;
  Color textColor{0.1f, 0.1f, 0.15f, 1};
  float fontSize = 20;
};

class GUISkin {
 public:
  std::vector<GUIStyle> styles;
  // The style of that name; a plain style when the skin has none.
  const GUIStyle& GetStyle(const std::string& name) const;
};
using GUISkinPtr = std::shared_ptr<GUISkin>;

// The immediate-mode GUI, used from OnGUI. Rects are in window pixels,
// origin top left, relative to the innermost open group.
namespace GUI {
void SetSkin(GUISkinPtr skin);
GUISkinPtr skin();
// Draws a picture button; true when it was clicked (pressed and released
// over it) in this pass.
bool Button(const Rect& r, const TexturePtr& image, const GUIStyle& style);
bool Button(const Rect& r, const std::string& label, const GUIStyle& style);
void Label(const Rect& r, const std::string& text, const GUIStyle& style);
void DrawTexture(const Rect& r, const TexturePtr& image);
// A clipping group with its own origin.
void BeginGroup(const Rect& r);
void EndGroup();
}  // namespace GUI

}  // namespace hj
