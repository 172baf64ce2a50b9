#pragma once
#include <limits>

#include "platform/resources.h"
#include "platform/scene_object.h"

namespace hj {

class Collider;

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
};

struct RayHit {
  Collider* collider = nullptr;
  Vector3 point;
  // Texture coordinate of the hit, each 0 to 1 (quad colliders only).
  Vector2 texturePoint;
  float distance = 0;
};

// The orthographic world camera. World units: y up; halfHeight is
// half the visible height.
class Camera : public Component {
 public:
  float halfHeight = 5;
  // The camera that draws the world and casts touch rays; without one
  // marked, the first enabled camera.
  bool isMain = false;
  Color backgroundColor{0.85f, 0.93f, 1.0f, 1};

  // Viewport width over height.
  float aspect() const;
  // A screen point in window pixels (origin top left) to a ray along +z.
  Ray RayThroughScreen(Vector3 screenPoint) const;
  Vector3 WorldToScreen(Vector3 world) const;
  Vector3 ScreenToWorld(Vector3 screenPoint) const;
  // The first enabled camera marked as the main one, else the first
  // enabled camera.
  static Camera* Main();
};

class Collider : public Component {
 public:
  virtual bool CastRay(const Ray& ray, RayHit& hit) const = 0;
};

// An axis-aligned box around the object, scaled with it.
class CollisionBox : public Collider {
 public:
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
  Vector2 velocity{0, 0};
  void EachFixedStep() override;
};

struct Material {
  TexturePtr texture;
  Color color{1, 1, 1, 1};
};

// Draws something in the world.
class Drawable : public Component {
 public:
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  int drawOrder = 0;

 protected:
  Material material_;
};

// A sprite in the world, 100 sprite pixels to a world unit unless size is set.
class WorldPicture : public Drawable {
 public:
  SpritePtr sprite;
  Color color{1, 1, 1, 1};
  Vector2 size{0, 0};
  void OnCreate() override;
};

// A textured quad of the given size; its texture is a writable copy, so
// painting on it changes only this renderer.
class TexturedQuad : public Drawable {
 public:
  TexturePtr texture;
  Vector2 size{1, 1};
  void OnCreate() override;
};

}  // namespace hj
