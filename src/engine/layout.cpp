#include "engine/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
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

Rect UiArea(int w, int h) {
  const Rect scene = SceneArea(w, h);
  const World* world = World::Current();
  if (!world) return scene;
  const ScreenInsets in = world->screenInsets(w, h);
  // What of each strip lies over the scene's area (in a portrait window a
  // banner may sit in the band above it), at most a quarter of the area:
  // a larger one is no banner.
  const float limit = scene.height / 4;
  const float top = std::clamp(in.top - scene.y, 0.0f, limit);
  const float bottom = std::clamp(scene.y + scene.height - (static_cast<float>(h) - in.bottom), 0.0f, limit);
  return {scene.x, scene.y + top, scene.width, scene.height - top - bottom};
}

UiPlace PlaceUi(const SceneObject& obj, int w, int h) {
  const Rect screen = SceneArea(w, h);
  const auto* rt = obj.Get<InterfaceRect>();
  UiPlace parent;
  const SceneObject* p = obj.parent();
  while (p && !p->Get<InterfaceRect>()) p = p->parent();
  if (p) {
    parent = PlaceUi(*p, w, h);
  } else if (rt && rt->wholeScreen) {
    // The window's scale: in a portrait window the band is the window's
    // width at the reference shape, so the two agree.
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
  if (!obj.Get<InterfaceRect>()) return SceneArea(w, h);
  return PlaceUi(obj, w, h).rect;
}

float UiElementScale(const SceneObject& obj, int w, int h) { return PlaceUi(obj, w, h).scale; }

}  // namespace hj
