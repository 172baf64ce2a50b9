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

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;
  // Texture coordinate of the hit, each 0 to 1 (quad colliders only).
  Vector2 textureCoord;
  float distance = 0;
};

// The orthographic world camera. World units: y up; orthographicSize is
// half the visible height.
class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.85f, 0.93f, 1.0f, 1};

  // Viewport width over height.
  float aspect() const;
  // A screen point in window pixels (origin top left) to a ray along +z.
  Ray ScreenPointToRay(Vector3 screenPoint) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
  // The enabled camera on the object tagged "MainCamera", else the first
  // enabled camera.
  static Camera* main();
};

class Collider : public Component {
 public:
  virtual bool Raycast(const Ray& ray, RaycastHit& hit) const = 0;
};

// An axis-aligned box around the object, scaled with it.
class BoxCollider : public Collider {
 public:
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};
  bool Raycast(const Ray& ray, RaycastHit& hit) const override;
};

// A flat quad in the object's xy plane that reports texture coordinates:
// u from left to right, v from the top edge down, so that u x width and
// v x height name the texture pixel (rows count from the top) that is drawn
// under the hit point.
class QuadCollider : public Collider {
 public:
  Vector2 size{1, 1};
  bool Raycast(const Ray& ray, RaycastHit& hit) const override;
};

namespace Physics {
// The nearest hit among the active colliders.
bool Raycast(const Ray& ray, RaycastHit& hit,
             float maxDistance = std::numeric_limits<float>::infinity());
}  // namespace Physics

// A 2D body moved by its velocity each fixed step.
class Rigidbody2D : public Component {
 public:
  Vector2 velocity{0, 0};
  void FixedUpdate() override;
};

struct Material {
  TexturePtr mainTexture;
  Color color{1, 1, 1, 1};
};

// Draws something in the world.
class Renderer : public Component {
 public:
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  int sortingOrder = 0;

 protected:
  Material material_;
};

// A sprite in the world, 100 sprite pixels to a world unit unless size is set.
class SpriteRenderer : public Renderer {
 public:
  SpritePtr sprite;
  Color color{1, 1, 1, 1};
  Vector2 size{0, 0};
  void Awake() override;
};

// A textured quad of the given size; its texture is a writable copy, so
// painting on it changes only this renderer.
class MeshRenderer : public Renderer {
 public:
  TexturePtr texture;
  Vector2 size{1, 1};
  void Awake() override;
};

}  // namespace hj
