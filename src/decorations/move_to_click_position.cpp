#include "decorations/move_to_click_position.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/game_time.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/registry.h"

void MoveToClickPosition::Describe(hj::Describer<MoveToClickPosition>& d) {
  d.Field("smoothing", &MoveToClickPosition::smoothing).Field("target", &MoveToClickPosition::target);
}

void MoveToClickPosition::OnTouched() {
  hj::Camera* cam = hj::Camera::Main();
  if (!cam) return;
  hj::RayHit hit;
  if (!hj::Physics::CastRay(cam->RayThroughScreen(hj::Input::PointerPosition()), hit)) return;
  if (!hit.collider || hit.collider->owner() != owner()) return;
  target = hit.point;
  // A new touch replaces the glide under way.
  if (movement_) StopRoutine(movement_);
  movement_ = StartRoutine(Movement(target));
}

hj::Routine MoveToClickPosition::Movement(hj::Vector3 p_target) {
  while (hj::SceneObject* o = owner()) {
    const hj::Vector3 p = o->position();
    if (hj::Vector3::Distance(p, p_target) <= 0.05f) break;
    const float t = std::clamp(smoothing * hj::Time::FrameSeconds(), 0.0f, 1.0f);
    o->SetPosition(p + (p_target - p) * t);
    co_await hj::NextFrame{};
  }
}
