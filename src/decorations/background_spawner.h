#pragma once
#include "platform/routine.h"
#include "platform/scene_object.h"

// Sends copies of a prop across the screen, from the left or the right line
// to the opposite one, one after another at random intervals.
class BackgroundSpawner : public hj::Component {
 public:
  static void Describe(hj::Describer<BackgroundSpawner>& d);

  hj::Template backgroundProp;
  float leftSpawnPosX = 0;
  float rightSpawnPosX = 0;
  float minSpawnPosY = 0, maxSpawnPosY = 0;
  float minTimeToSpawns = 0, maxTimeToSpawns = 0;
  float minSpeed = 0, maxSpeed = 0;
  bool spawnFromLeft = true;
  bool spawnFromRight = true;

  void OnStart() override;
  // Waits and creates one prop, again and again.
  hj::Routine Spawn();
  hj::Routine Watch(hj::Ref<hj::SceneObject> propInstance, bool facingLeft);

 private:
  // The first prop comes without a wait.
  bool firstSpawn = true;
};
