#pragma once
#include <string>
#include <vector>

#include "platform/gui.h"
#include "platform/scene_object.h"

namespace hj {

// A clipping group of picture buttons drawn by the immediate-mode GUI each
// pass, in rows of a fixed number of columns; used by demo and tool scenes.
// The group sits like an interface element: anchor on the screen, top-left
// corner offset by position and size in 800 x 480 reference pixels.
class GuiButtonGrid : public Component {
 public:
  static void Describe(Describer<GuiButtonGrid>& d);
  GuiSkinPtr skin;
  std::string style = "button";
  std::vector<std::string> pictures;  // texture paths, one button each
  int columns = 4;
  Vector2 anchor{0.5f, 0.5f};
  Vector2 position{-160, -80};
  Vector2 size{320, 160};
  Vector2 cellSize{80, 80};
  bool rightToLeft = false;
  // What the buttons reported: the last pressed index (-1 none) and the count.
  int lastPressed = -1;
  int pressCount = 0;

  void OnStart() override;
  void OnGuiPass() override;

 private:
  std::vector<TexturePtr> textures_;
};

}  // namespace hj
