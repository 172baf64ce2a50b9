#include "decorations/background_spawner.h"

#include "platform/game_time.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/registry.h"

void BackgroundSpawner::Describe(hj::Describer<BackgroundSpawner>& d) {
  d.Field("backgroundProp", &BackgroundSpawner::backgroundProp)
      .Field("leftSpawnPosX", &BackgroundSpawner::leftSpawnPosX)
      .Field("rightSpawnPosX", &BackgroundSpawner::rightSpawnPosX)
      .Field("minSpawnPosY", &BackgroundSpawner::minSpawnPosY)
      .Field("maxSpawnPosY", &BackgroundSpawner::maxSpawnPosY)
      .Field("minTimeToSpawns", &BackgroundSpawner::minTimeToSpawns)
      .Field("maxTimeToSpawns", &BackgroundSpawner::maxTimeToSpawns)
      .Field("minSpeed", &BackgroundSpawner::minSpeed)
      .Field("maxSpeed", &BackgroundSpawner::maxSpeed)
      .Field("spawnFromLeft", &BackgroundSpawner::spawnFromLeft)
      .Field("spawnFromRight", &BackgroundSpawner::spawnFromRight)
      .State("firstSpawn", &BackgroundSpawner::firstSpawn);
}

void BackgroundSpawner::OnStart() {
  // Whole seconds since start: deterministic in a headless run.
  hj::Random::Seed(static_cast<int>(hj::Time::RealSeconds()));
  StartRoutine(Spawn());
}

// Spawns one prop after another; each prop is watched by a routine of its own.
hj::Routine BackgroundSpawner::Spawn() {
  for (;;) {
    if (firstSpawn) {
      firstSpawn = false;
      co_await hj::WaitSeconds{0};
    } else {
      co_await hj::WaitSeconds{hj::Random::Range(minTimeToSpawns, maxTimeToSpawns)};
    }

    bool facingLeft;
    if (!spawnFromLeft)
      facingLeft = true;
    else if (!spawnFromRight)
      facingLeft = false;
    else
      facingLeft = hj::Random::Range(2) == 0;

    const float x = facingLeft ? rightSpawnPosX : leftSpawnPosX;
    const float y = hj::Random::Range(minSpawnPosY, maxSpawnPosY);
    const float z = owner() ? owner()->position().z : 0.0f;
    hj::Ref<hj::SceneObject> propInstance;
    if (hj::SceneObject* prop = hj::SceneObject::Spawn(backgroundProp, {x, y, z})) propInstance = prop->shared();

    if (hj::SceneObject* prop = propInstance.get()) {
      // Props are drawn facing left.
      if (!facingLeft) {
        hj::Vector3 s = prop->localScale();
        prop->SetLocalScale({-s.x, s.y, s.z});
      }
      const float speed = hj::Random::Range(minSpeed, maxSpeed);
      if (auto* body = prop->Get<hj::Body2D>()) body->velocity = {facingLeft ? -speed : speed, 0};
    }

    StartRoutine(Watch(propInstance, facingLeft));
  }
}

// Takes the prop away once it has left the screen.
hj::Routine BackgroundSpawner::Watch(hj::Ref<hj::SceneObject> propInstance, bool facingLeft) {
  while (hj::SceneObject* prop = propInstance.get()) {
    const float px = prop->position().x;
    if ((facingLeft && px < leftSpawnPosX - 0.5f) || (!facingLeft && px > rightSpawnPosX + 0.5f))
      hj::SceneObject::Destroy(prop);
    co_await hj::NextFrame{};
  }
}
