#include "engine/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "platform/ui.h"

namespace hj {

float UiScale(int w, int h) {
  return std::min(static_cast<float>(w) / kReferenceWidth, static_cast<float>(h) / kReferenceHeight);
}

Rect FitInside(const Rect& r, float iw, float ih) {
  if (iw <= 0 || ih <= 0) return r;
  float k = std::min(r.width / iw, r.height / ih);
  float w = iw * k, h = ih * k;
  return {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
}

Rect UiArea(int w, int h) {
  Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
  const World* world = World::Current();
  if (!world) return screen;
  const ScreenInsets in = world->screenInsets(w, h);
  // Each strip at most a quarter of the screen: one larger is no banner.
  const float top = std::clamp(in.top, 0.0f, screen.height / 4), bottom = std::clamp(in.bottom, 0.0f, screen.height / 4);
  return {0, top, screen.width, screen.height - top - bottom};
}

UiPlace PlaceUi(const SceneObject& obj, int w, int h) {
  const Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
  const auto* rt = obj.Get<InterfaceRect>();
  UiPlace parent;
  const SceneObject* p = obj.parent();
  while (p && !p->Get<InterfaceRect>()) p = p->parent();
  if (p) {
    parent = PlaceUi(*p, w, h);
  } else if (rt && rt->wholeScreen) {
    parent = {screen, screen, UiScale(w, h)};
  } else {
    const Rect area = UiArea(w, h);
    parent = {screen, area, std::min(area.width / kReferenceWidth, area.height / kReferenceHeight)};
  }
  if (!rt) return {screen, parent.inner, parent.scale};
  if (rt->fill) return parent;
  const float s = parent.scale;
  const Rect& in = parent.inner;
  Vector3 scale = obj.localScale();
  float cx = in.x + rt->anchor.x * in.width + rt->position.x * s;
  float cy = in.y + rt->anchor.y * in.height + rt->position.y * s;
  float sw = rt->size.x * std::fabs(scale.x) * s, sh = rt->size.y * std::fabs(scale.y) * s;
  const Rect r{cx - sw / 2, cy - sh / 2, sw, sh};
  return {r, r, s};
}

Rect UiRect(const SceneObject& obj, int w, int h) {
  if (!obj.Get<InterfaceRect>()) return {0, 0, static_cast<float>(w), static_cast<float>(h)};
  return PlaceUi(obj, w, h).rect;
}

float UiElementScale(const SceneObject& obj, int w, int h) { return PlaceUi(obj, w, h).scale; }

}  // namespace hj
