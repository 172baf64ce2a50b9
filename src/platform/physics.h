#pragma once
#include <limits>

#include "platform/camera.h"
#include "platform/scene_object.h"

namespace hj {

class Collider;

struct RayHit {
  Collider* collider = nullptr;
  Vector3 point;
  // Texture coordinate of the hit, each 0 to 1 (quad colliders only).
  Vector2 texturePoint;
  float distance = 0;
};

class Collider : public Component {
 public:
  virtual bool CastRay(const Ray& ray, RayHit& hit) const = 0;
  // Whether the keyboard's ring stops on it (a swatch, a target to press),
  // which a drifting toy does not.
  bool focusable = false;
};

// An axis-aligned box around the object, scaled with it.
class CollisionBox : public Collider {
 public:
  static void Describe(Describer<CollisionBox>& d);
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};
  bool CastRay(const Ray& ray, RayHit& hit) const override;
};

// A flat quad in the object's xy plane that reports texture coordinates:
// u from left to right, v from the top edge down, so that u x width and
// v x height name the texture pixel (rows count from the top) that is drawn
// under the hit point.
class CollisionQuad : public Collider {
 public:
  static void Describe(Describer<CollisionQuad>& d);
  Vector2 size{1, 1};
  bool CastRay(const Ray& ray, RayHit& hit) const override;
};

namespace Physics {
// The nearest hit among the active colliders.
bool CastRay(const Ray& ray, RayHit& hit,
             float maxDistance = std::numeric_limits<float>::infinity());
}  // namespace Physics

// A 2D body moved by its velocity each fixed step.
class Body2D : public Component {
 public:
  static void Describe(Describer<Body2D>& d);
  Vector2 velocity{0, 0};
  void EachFixedStep() override;
};

}  // namespace hj
