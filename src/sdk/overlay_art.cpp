#include "sdk/overlay_art.h"

#include <algorithm>

#include "engine/layout.h"

namespace hj::overlay_art {

Space::Space(int screenWidth, int screenHeight)
    : width(screenWidth), height(screenHeight), scale(UiScale(screenWidth, screenHeight)) {}

Rect Space::Centred(float dx, float dy, float w, float h) const {
  const float cx = width / 2.0f + dx * scale, cy = height / 2.0f + dy * scale;
  return {cx - w * scale / 2, cy - h * scale / 2, w * scale, h * scale};
}

void Fill(std::vector<DrawCommand>& out, const Rect& r, Color c) {
  DrawCommand d;
  d.kind = DrawCommand::Kind::Rect;
  d.dst = r;
  d.color = c;
  out.push_back(std::move(d));
}

void Framed(std::vector<DrawCommand>& out, const Rect& r, Color fill, Color border, float borderWidth) {
  Fill(out, r, border);
  Fill(out, {r.x + borderWidth, r.y + borderWidth, r.width - 2 * borderWidth, r.height - 2 * borderWidth}, fill);
}

void Words(std::vector<DrawCommand>& out, const Rect& r, const std::string& text, float size, Color c, bool bold,
           int align) {
  DrawCommand d;
  d.kind = DrawCommand::Kind::Text;
  d.dst = r;
  d.text = text;
  d.fontSize = size;
  d.color = c;
  d.bold = bold;
  d.align = align;
  out.push_back(std::move(d));
}

void TestMark(std::vector<DrawCommand>& out, float x, float y, float scale) {
  const Rect r{x, y, 92 * scale, 26 * scale};
  Framed(out, r, {1.0f, 0.84f, 0.1f, 1}, {0.35f, 0.25f, 0.0f, 1}, std::max(1.0f, scale));
  Words(out, r, "Test Ad", 17 * scale, {0.2f, 0.13f, 0.0f, 1}, true);
}

}  // namespace hj::overlay_art
