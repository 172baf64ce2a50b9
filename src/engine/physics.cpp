#include "platform/physics.h"
#include "platform/registry.h"

#include <cmath>

#include "engine/world.h"

namespace hj {

namespace {
// A ray along +z (or -z) meets the plane z = planeZ at this distance; false
// when it runs parallel or away.
bool PlaneDistance(const Ray& ray, float planeZ, float& t) {
  if (std::fabs(ray.direction.z) < 1e-9f) return false;
  t = (planeZ - ray.origin.z) / ray.direction.z;
  return t >= 0;
}
}  // namespace

bool CollisionBox::CastRay(const Ray& ray, RayHit& hit) const {
  const SceneObject* o = owner();
  if (!o) return false;
  Vector3 s = o->worldScale();
  Vector3 c = o->position() + Vector3{center.x * s.x, center.y * s.y, center.z * s.z};
  Vector3 half{std::fabs(size.x * s.x) / 2, std::fabs(size.y * s.y) / 2, std::fabs(size.z * s.z) / 2};
  // Slab test against the axis-aligned box.
  float tmin = 0, tmax = std::numeric_limits<float>::infinity();
  const float o3[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const float d3[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  const float c3[3] = {c.x, c.y, c.z};
  const float h3[3] = {half.x, half.y, half.z};
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d3[i]) < 1e-9f) {
      if (o3[i] < c3[i] - h3[i] || o3[i] > c3[i] + h3[i]) return false;
      continue;
    }
    float t1 = (c3[i] - h3[i] - o3[i]) / d3[i], t2 = (c3[i] + h3[i] - o3[i]) / d3[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  hit.collider = const_cast<CollisionBox*>(this);
  hit.distance = tmin;
  hit.point = ray.origin + ray.direction * tmin;
  hit.texturePoint = {0, 0};
  return true;
}

bool CollisionQuad::CastRay(const Ray& ray, RayHit& hit) const {
  const SceneObject* o = owner();
  if (!o) return false;
  Vector3 p = o->position();
  Vector3 s = o->worldScale();
  float t;
  if (!PlaneDistance(ray, p.z, t)) return false;
  Vector3 q = ray.origin + ray.direction * t;
  float w = size.x * s.x, h = size.y * s.y;
  if (w == 0 || h == 0) return false;
  float u = (q.x - (p.x - w / 2)) / w;
  float v = ((p.y + h / 2) - q.y) / h;
  if (u < 0 || u > 1 || v < 0 || v > 1) return false;
  hit.collider = const_cast<CollisionQuad*>(this);
  hit.distance = t;
  hit.point = q;
  hit.texturePoint = {u, v};
  return true;
}

namespace Physics {
bool CastRay(const Ray& ray, RayHit& hit, float maxDistance) {
  World* w = World::Current();
  if (!w) return false;
  bool found = false;
  for (const auto& o : w->objects()) {
    if (o->destroyed() || !o->activeInTree()) continue;
    for (const auto& c : o->components()) {
      auto* col = dynamic_cast<Collider*>(c.get());
      if (!col || !col->enabled()) continue;
      RayHit h;
      if (col->CastRay(ray, h) && h.distance <= maxDistance && (!found || h.distance < hit.distance)) {
        hit = h;
        found = true;
      }
    }
  }
  return found;
}
}  // namespace Physics

void Body2D::EachFixedStep() {
  if (SceneObject* o = owner()) {
    Vector3 p = o->position();
    float dt = static_cast<float>(World::kFixedStep);
    o->SetPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
  }
}

void CollisionBox::Describe(Describer<CollisionBox>& d) {
  d.Field("center", &CollisionBox::center).Field("size", &CollisionBox::size).Field("focusable", &CollisionBox::focusable);
}

void CollisionQuad::Describe(Describer<CollisionQuad>& d) {
  d.Field("size", &CollisionQuad::size).Field("focusable", &CollisionQuad::focusable);
}

void Body2D::Describe(Describer<Body2D>& d) {
  d.Field("velocity", &Body2D::velocity);
}

}  // namespace hj
