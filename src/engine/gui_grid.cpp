#include "platform/gui_grid.h"
#include "platform/registry.h"

#include "engine/layout.h"
#include "platform/display.h"

namespace hj {

void GuiButtonGrid::OnStart() {
  textures_.clear();
  for (const auto& p : pictures) textures_.push_back(Store::LoadTexture(p));
}

void GuiButtonGrid::OnGuiPass() {
  const int w = Display::Width(), h = Display::Height();
  const float s = UiScale(w, h);
  if (skin) Gui::UseSkin(skin);
  GuiSkinPtr current = Gui::CurrentSkin();
  static const GuiStyle kPlain{};
  const GuiStyle& st = current ? current->GetStyle(style) : kPlain;
  const int cols = columns > 0 ? columns : 1;
  Gui::BeginGroup({anchor.x * w + position.x * s, anchor.y * h + position.y * s, size.x * s, size.y * s});
  for (std::size_t i = 0; i < textures_.size(); ++i) {
    int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    if (rightToLeft) col = cols - 1 - col;
    Rect r{col * cellSize.x * s, row * cellSize.y * s, cellSize.x * s, cellSize.y * s};
    if (Gui::Button(r, textures_[i], st)) {
      lastPressed = static_cast<int>(i);
      ++pressCount;
    }
  }
  Gui::EndGroup();
}

void GuiButtonGrid::Describe(Describer<GuiButtonGrid>& d) {
  d.Field("skin", &GuiButtonGrid::skin)
      .Field("style", &GuiButtonGrid::style)
      .Field("pictures", &GuiButtonGrid::pictures)
      .Field("columns", &GuiButtonGrid::columns)
      .Field("anchor", &GuiButtonGrid::anchor)
      .Field("position", &GuiButtonGrid::position)
      .Field("size", &GuiButtonGrid::size)
      .Field("cellSize", &GuiButtonGrid::cellSize)
      .Field("rightToLeft", &GuiButtonGrid::rightToLeft)
      .State("lastPressed", &GuiButtonGrid::lastPressed)
      .State("pressCount", &GuiButtonGrid::pressCount);
}

}  // namespace hj
