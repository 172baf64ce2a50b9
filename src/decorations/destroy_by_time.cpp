#include "decorations/destroy_by_time.h"

#include "platform/registry.h"

void DestroyByTime::Describe(hj::Describer<DestroyByTime>& d) {
  d.Field("lifetime", &DestroyByTime::lifetime);
}

void DestroyByTime::OnStart() { hj::SceneObject::Destroy(owner(), lifetime); }
