#pragma once
#include "platform/scene_object.h"

// Keeps the object tagged "Player" in view: the camera stays put while the
// player is within the margins, catches up smoothly once it is outside, and
// stays within its bounds.
class CameraFollow : public hj::Component {
 public:
  static void Describe(hj::Describer<CameraFollow>& d);

  float xMargin = 1;
  float yMargin = 1;
  float xSmooth = 8;
  float ySmooth = 8;
  hj::Vector2 maxXAndY{0, 0};
  hj::Vector2 minXAndY{0, 0};
  // Found on creation; empty once the player object has gone.
  hj::Ref<hj::SceneObject> player;

  void OnCreate() override;
  void EachFixedStep() override;
  bool CheckXMargin() const;
  bool CheckYMargin() const;
  void TrackPlayer();
};
