#include "decorations/destroy_by_touch.h"

#include "platform/registry.h"

void DestroyByTouch::Describe(hj::Describer<DestroyByTouch>& d) {
  d.Field("explosion", &DestroyByTouch::explosion);
}

void DestroyByTouch::OnTouched() {
  hj::SceneObject* o = owner();
  if (!o) return;
  if (explosion) hj::SceneObject::Spawn(explosion, o->position(), o->rotation());
  hj::SceneObject::Destroy(o);
}
