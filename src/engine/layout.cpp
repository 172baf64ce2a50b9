#include "engine/layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui.h"

namespace hj {

float UiScale(int w, int h) {
  return std::min(static_cast<float>(w) / kReferenceWidth, static_cast<float>(h) / kReferenceHeight);
}

Rect SceneArea(int w, int h) {
  if (h <= w) return {0, 0, static_cast<float>(w), static_cast<float>(h)};
  const float bandHeight = std::round(static_cast<float>(w) * kReferenceHeight / kReferenceWidth);
  const float top = std::floor((static_cast<float>(h) - bandHeight) / 2);
  return {0, top, static_cast<float>(w), bandHeight};
}

Rect SceneClip(int w, int h) { return h <= w ? Rect{0, 0, 1e9f, 1e9f} : SceneArea(w, h); }

Rect FitInside(const Rect& r, float iw, float ih) {
  if (iw <= 0 || ih <= 0) return r;
  float k = std::min(r.width / iw, r.height / ih);
  float w = iw * k, h = ih * k;
  return {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
}

Rect UiRect(const SceneObject& obj, int w, int h) {
  const Rect screen = SceneArea(w, h);
  const auto* rt = obj.Get<InterfaceRect>();
  if (!rt) return screen;
  Rect parent = screen;
  for (const SceneObject* p = obj.parent(); p; p = p->parent())
    if (p->Get<InterfaceRect>()) {
      parent = UiRect(*p, w, h);
      break;
    }
  if (rt->fill) return parent;
  // The window's scale: in a portrait window the band is the window's width
  // at the reference shape, so the two agree.
  float s = UiScale(w, h);
  Vector3 scale = obj.localScale();
  float cx = parent.x + rt->anchor.x * parent.width + rt->position.x * s;
  float cy = parent.y + rt->anchor.y * parent.height + rt->position.y * s;
  float sw = rt->size.x * std::fabs(scale.x) * s, sh = rt->size.y * std::fabs(scale.y) * s;
  return {cx - sw / 2, cy - sh / 2, sw, sh};
}

}  // namespace hj
