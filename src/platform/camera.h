#pragma once
#include "platform/scene_object.h"

namespace hj {

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
};

// The orthographic world camera. World units: y up; halfHeight is
// half the visible height.
class Camera : public Component {
 public:
  static void Describe(Describer<Camera>& d);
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

}  // namespace hj
