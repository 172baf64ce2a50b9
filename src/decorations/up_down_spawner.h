#pragma once
#include "platform/routine.h"
#include "platform/scene_object.h"

// Sends copies of a prop up from the bottom line or down from the top line,
// optionally drifting sideways, one after another at random intervals.
class UpDownSpawner : public hj::Component {
 public:
  static void Describe(hj::Describer<UpDownSpawner>& d);

  hj::Template backgroundProp;
  float bottomSpawnPosY = 0;
  float upSpawnPosY = 0;
  float minSpawnPosX = 0, maxSpawnPosX = 0;
  float minTimeToSpawns = 0, maxTimeToSpawns = 0;
  float minSpeed = 0, maxSpeed = 0;
  bool spawnFromBottom = true;
  bool spawnFromUp = true;
  bool isMovingX = true;

  void OnStart() override;
  // Waits and creates one prop, again and again.
  hj::Routine Spawn();
  hj::Routine Watch(hj::Ref<hj::SceneObject> propInstance, bool facingDown);
};
