#include "decorations/camera_follow.h"

#include <algorithm>
#include <cmath>

#include "platform/game_time.h"
#include "platform/registry.h"

void CameraFollow::Describe(hj::Describer<CameraFollow>& d) {
  d.Field("xMargin", &CameraFollow::xMargin)
      .Field("yMargin", &CameraFollow::yMargin)
      .Field("xSmooth", &CameraFollow::xSmooth)
      .Field("ySmooth", &CameraFollow::ySmooth)
      .Field("maxXAndY", &CameraFollow::maxXAndY)
      .Field("minXAndY", &CameraFollow::minXAndY)
      .State("player", &CameraFollow::player);
}

void CameraFollow::OnCreate() {
  if (hj::SceneObject* p = hj::SceneObject::FindByTag("Player")) player = p->shared();
}

void CameraFollow::EachFixedStep() { TrackPlayer(); }

bool CameraFollow::CheckXMargin() const {
  const hj::SceneObject* p = player.get();
  return p && owner() && std::fabs(owner()->position().x - p->position().x) > xMargin;
}

bool CameraFollow::CheckYMargin() const {
  const hj::SceneObject* p = player.get();
  return p && owner() && std::fabs(owner()->position().y - p->position().y) > yMargin;
}

void CameraFollow::TrackPlayer() {
  hj::SceneObject* cam = owner();
  const hj::SceneObject* p = player.get();
  // Without a player (never found, or gone since) the camera stays put.
  if (!cam || !p) return;
  const hj::Vector3 c = cam->position(), target = p->position();
  const float step = hj::Time::FixedStepSeconds();
  float targetX = c.x, targetY = c.y;
  if (CheckXMargin()) targetX = c.x + (target.x - c.x) * std::clamp(xSmooth * step, 0.0f, 1.0f);
  if (CheckYMargin()) targetY = c.y + (target.y - c.y) * std::clamp(ySmooth * step, 0.0f, 1.0f);
  auto bound = [](float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; };
  targetX = bound(targetX, minXAndY.x, maxXAndY.x);
  targetY = bound(targetY, minXAndY.y, maxXAndY.y);
  cam->SetPosition({targetX, targetY, c.z});
}
