#include "decorations/object_mover.h"

#include "platform/game_time.h"
#include "platform/registry.h"

void ObjectMover::Describe(hj::Describer<ObjectMover>& d) {
  d.Field("leftPosX", &ObjectMover::leftPosX)
      .Field("rightPosX", &ObjectMover::rightPosX)
      .Field("moveToLeft", &ObjectMover::moveToLeft);
}

void ObjectMover::EachFrame() {
  hj::SceneObject* o = owner();
  if (!o) return;
  const float d = hj::Time::FrameSeconds();
  o->Translate({moveToLeft ? -d : d, 0, 0});
  const float x = o->localPosition().x;
  if ((moveToLeft && x < leftPosX) || (!moveToLeft && x > rightPosX)) hj::SceneObject::Destroy(o);
}
