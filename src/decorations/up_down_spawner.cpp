#include "decorations/up_down_spawner.h"

#include "platform/game_time.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/registry.h"

void UpDownSpawner::Describe(hj::Describer<UpDownSpawner>& d) {
  d.Field("backgroundProp", &UpDownSpawner::backgroundProp)
      .Field("bottomSpawnPosY", &UpDownSpawner::bottomSpawnPosY)
      .Field("upSpawnPosY", &UpDownSpawner::upSpawnPosY)
      .Field("minSpawnPosX", &UpDownSpawner::minSpawnPosX)
      .Field("maxSpawnPosX", &UpDownSpawner::maxSpawnPosX)
      .Field("minTimeToSpawns", &UpDownSpawner::minTimeToSpawns)
      .Field("maxTimeToSpawns", &UpDownSpawner::maxTimeToSpawns)
      .Field("minSpeed", &UpDownSpawner::minSpeed)
      .Field("maxSpeed", &UpDownSpawner::maxSpeed)
      .Field("spawnFromBottom", &UpDownSpawner::spawnFromBottom)
      .Field("spawnFromUp", &UpDownSpawner::spawnFromUp)
      .Field("isMovingX", &UpDownSpawner::isMovingX);
}

void UpDownSpawner::OnStart() {
  // Whole seconds since start: deterministic in a headless run.
  hj::Random::Seed(static_cast<int>(hj::Time::RealSeconds()));
  StartRoutine(Spawn());
}

// Spawns one prop after another; each prop is watched by a routine of its own.
hj::Routine UpDownSpawner::Spawn() {
  for (;;) {
    co_await hj::WaitSeconds{hj::Random::Range(minTimeToSpawns, maxTimeToSpawns)};

    bool facingDown;
    if (!spawnFromBottom)
      facingDown = true;
    else if (!spawnFromUp)
      facingDown = false;
    else
      facingDown = hj::Random::Range(2) == 0;

    const float x = hj::Random::Range(minSpawnPosX, maxSpawnPosX);
    const float y = facingDown ? upSpawnPosY : bottomSpawnPosY;
    hj::Ref<hj::SceneObject> propInstance;
    if (hj::SceneObject* prop = hj::SceneObject::Spawn(backgroundProp, {x, y, 0})) propInstance = prop->shared();

    if (hj::SceneObject* prop = propInstance.get()) {
      // Props are drawn facing up.
      if (facingDown) {
        hj::Vector3 s = prop->localScale();
        prop->SetLocalScale({s.x, -s.y, s.z});
      }
      const float speed = hj::Random::Range(minSpeed, maxSpeed);
      float drift = 0;
      if (isMovingX) {
        const int pick = hj::Random::Range(3);
        drift = pick == 1 ? 2.0f : pick == 2 ? -2.0f : 0.0f;
      }
      if (auto* body = prop->Get<hj::Body2D>()) body->velocity = {drift, facingDown ? -speed : speed};
    }

    StartRoutine(Watch(propInstance, facingDown));
  }
}

// Takes the prop away once it has left the screen.
hj::Routine UpDownSpawner::Watch(hj::Ref<hj::SceneObject> propInstance, bool facingDown) {
  while (hj::SceneObject* prop = propInstance.get()) {
    const float py = prop->position().y;
    if ((facingDown && py < bottomSpawnPosY - 0.5f) || (!facingDown && py > upSpawnPosY + 0.5f))
      hj::SceneObject::Destroy(prop);
    co_await hj::NextFrame{};
  }
}
