#include "platform/gui_grid.h"

#include "engine/layout.h"
#include "platform/screen.h"

namespace hj {

void GuiButtonGrid::Start() {
  textures_.clear();
  for (const auto& p : pictures) textures_.push_back(Resources::LoadTexture(p));
}

void GuiButtonGrid::OnGUI() {
  const int w = Screen::width(), h = Screen::height();
  const float s = UiScale(w, h);
  if (skin) GUI::SetSkin(skin);
  GUISkinPtr current = GUI::skin();
  static const GUIStyle kPlain{};
  const GUIStyle& st = current ? current->GetStyle(style) : kPlain;
  const int cols = columns > 0 ? columns : 1;
  GUI::BeginGroup({anchor.x * w + position.x * s, anchor.y * h + position.y * s, size.x * s, size.y * s});
  for (std::size_t i = 0; i < textures_.size(); ++i) {
    int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    if (rightToLeft) col = cols - 1 - col;
    Rect r{col * cellSize.x * s, row * cellSize.y * s, cellSize.x * s, cellSize.y * s};
    if (GUI::Button(r, textures_[i], st)) {
      lastPressed = static_cast<int>(i);
      ++pressCount;
    }
  }
  GUI::EndGroup();
}

}  // namespace hj
