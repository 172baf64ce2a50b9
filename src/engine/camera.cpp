#include "platform/camera.h"
#include "platform/registry.h"

#include "engine/world.h"
#include "platform/display.h"

namespace hj {

// The camera shows the scene's area of the window (all of it but in a
// portrait window); screen points are window pixels.
float Camera::aspect() const {
  int h = Display::Height();
  return h > 0 ? static_cast<float>(Display::Width()) / static_cast<float>(h) : 1.0f;
}

Vector3 Camera::ScreenToWorld(Vector3 s) const {
  const float w = static_cast<float>(Display::Width()), h = static_cast<float>(Display::Height());
  const float x = s.x - static_cast<float>(Display::Left()), y = s.y - static_cast<float>(Display::Top());
  Vector3 c = owner() ? owner()->position() : Vector3{};
  float halfH = halfHeight, halfW = halfHeight * aspect();
  float wx = c.x + (w > 0 ? (x / w * 2 - 1) : 0) * halfW;
  float wy = c.y + (h > 0 ? (1 - y / h * 2) : 0) * halfH;
  return {wx, wy, c.z + s.z};
}

Ray Camera::RayThroughScreen(Vector3 s) const {
  Vector3 p = ScreenToWorld({s.x, s.y, 0});
  return {p, {0, 0, 1}};
}

Vector3 Camera::WorldToScreen(Vector3 p) const {
  const float w = static_cast<float>(Display::Width()), h = static_cast<float>(Display::Height());
  Vector3 c = owner() ? owner()->position() : Vector3{};
  float halfH = halfHeight, halfW = halfHeight * aspect();
  float sx = ((p.x - c.x) / halfW + 1) / 2 * w + static_cast<float>(Display::Left());
  float sy = (1 - (p.y - c.y) / halfH) / 2 * h + static_cast<float>(Display::Top());
  return {sx, sy, p.z - c.z};
}

Camera* Camera::Main() {
  World* w = World::Current();
  if (!w) return nullptr;
  Camera* first = nullptr;
  for (const auto& o : w->objects()) {
    if (o->destroyed() || !o->activeInTree()) continue;
    if (auto* c = o->Get<Camera>(); c && c->enabled()) {
      if (c->isMain) return c;
      if (!first) first = c;
    }
  }
  return first;
}

void Camera::Describe(Describer<Camera>& d) {
  d.Field("halfHeight", &Camera::halfHeight)      .Field("isMain", &Camera::isMain)
      .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace hj
