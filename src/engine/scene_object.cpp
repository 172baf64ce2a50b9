/*
 * Keeps objects in a parent tree with local transforms and works out world position, world scale
 * and effective activity by walking up that tree on each call. Changes of activity, components and
 * enabling are reported to the world_ an object belongs to. The static lookups and the routine
 * calls go to World::Current() instead, and give an empty result or do nothing when there is none.
 * SetParent keeps the raw parent and child pointers in step on both sides.
 */
#include "platform/scene_object.h"

#include <algorithm>
#include <cmath>

#include "engine/scene_file.h"
#include "engine/world.h"

namespace hj {

// SceneObject -----------------------------------------------------------------

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

bool SceneObject::activeInTree() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return !destroyed_;
}

void SceneObject::SetActive(bool on) {
  if (active_ == on || destroyed_) return;
  // Liveness is compared before and after the change: under an inactive parent the flag changes
  // but the object stays not live, so the world is told nothing.
  bool wasLive = activeInTree();
  active_ = on;
  if (world_ && wasLive != activeInTree()) world_->ObjectActivationChanged(*this, on);
}

void SceneObject::SetParent(SceneObject* p) {
  if (p == parent_ || p == this) return;
  for (SceneObject* a = p; a; a = a->parent_)
    if (a == this) return;  // would make a cycle
  // Read before the links change and written back after, so the object keeps its world position.
  // Local scale and rotation are left alone, so its world scale may change.
  Vector3 world = position();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = p;
  if (p) p->children_.push_back(this);
  SetPosition(world);
}

SceneObject* SceneObject::root() {
  SceneObject* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

Vector3 SceneObject::worldScale() const {
  Vector3 s = localScale_;
  for (const SceneObject* p = parent_; p; p = p->parent_)
    s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  return s;
}

Vector3 SceneObject::position() const {
  if (!parent_) return localPosition_;
  // Parent scale applies here, parent rotation does not. With a parent at x 10 and scale 2, local
  // x 3 gives 10 + 3 * 2 = 16.
  Vector3 pp = parent_->position();
  Vector3 ps = parent_->worldScale();
  return {pp.x + localPosition_.x * ps.x, pp.y + localPosition_.y * ps.y, pp.z + localPosition_.z * ps.z};
}

void SceneObject::SetPosition(Vector3 w) {
  if (!parent_) {
    localPosition_ = w;
    return;
  }
  Vector3 pp = parent_->position();
  Vector3 ps = parent_->worldScale();
  // Undoes position(): world x 16 under a parent at 10 with scale 2 gives 3. A parent scale of 0
  // has no inverse, so that axis becomes 0.
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  localPosition_ = {div(w.x - pp.x, ps.x), div(w.y - pp.y, ps.y), div(w.z - pp.z, ps.z)};
}

void SceneObject::Translate(Vector3 d) {
  // Turns the step by the object's own z rotation, held in degrees: at 90, a step of (1, 0) adds
  // about (0, 1) to the local position.
  float rad = rotation_.z * 3.14159265358979f / 180.0f;
  float c = std::cos(rad), s = std::sin(rad);
  localPosition_.x += d.x * c - d.y * s;
  localPosition_.y += d.x * s + d.y * c;
  localPosition_.z += d.z;
}

void SceneObject::Attach(std::shared_ptr<Component> c, std::string typeName) {
  // Owner, type name and list entry are all set before ComponentAdded, so the world is handed a
  // component already in place.
  c->owner_ = this;
  if (typeName.empty() && world_) typeName = world_->registry().NameOf(*c);
  c->typeName_ = std::move(typeName);
  components_.push_back(c);
  if (world_) world_->ComponentAdded(*this, *c);
}

SceneObject* SceneObject::Find(std::string_view name) {
  return World::Current() ? World::Current()->FindObject(name) : nullptr;
}
SceneObject* SceneObject::FindByTag(std::string_view tag) {
  return World::Current() ? World::Current()->FindByTag(tag) : nullptr;
}
std::vector<SceneObject*> SceneObject::ActiveObjects() {
  std::vector<SceneObject*> out;
  if (!World::Current()) return out;
  for (const auto& o : World::Current()->objects())
    if (o->activeInTree()) out.push_back(o.get());
  return out;
}
SceneObject* SceneObject::Spawn(const Template& t, Vector3 position, Vector3 rotation) {
  return World::Current() && t ? World::Current()->Spawn(*t, position, rotation) : nullptr;
}

Template SceneObject::FindTemplate(std::string_view name) {
  World* w = World::Current();
  if (!w) return {};
  // The index must lie in the build list and its scene be ready; otherwise the result is an empty
  // Template, as for an unknown name.
  const int index = w->activeScene().buildIndex;
  if (index < 0 || index >= static_cast<int>(w->buildList().size())) return {};
  const SceneFile* scene = w->buildList().Ready(static_cast<std::size_t>(index));
  if (!scene) return {};
  const auto& templates = scene->templates;
  auto it = templates.find(std::string(name));
  return it == templates.end() ? Template{} : it->second;
}
void SceneObject::Destroy(SceneObject* obj, float delay) {
  if (World::Current()) World::Current()->Destroy(obj, delay);
}
void SceneObject::SurviveSceneLoads(SceneObject* obj) {
  if (World::Current()) World::Current()->MarkSurvivor(obj);
}

// Component ------------------------------------------------------------------

Component::~Component() = default;

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_ && owner_->world_) owner_->world_->ComponentEnabledChanged(*this, on);
}

bool Component::isLive() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInTree();
}

RoutineId Component::StartRoutine(Routine routine) {
  return World::Current() ? World::Current()->StartRoutine(*this, std::move(routine)) : RoutineId{};
}
void Component::StopRoutine(RoutineId id) {
  if (World::Current()) World::Current()->StopRoutine(*this, id);
}
void Component::StopAllRoutines() {
  if (World::Current()) World::Current()->StopAllRoutines(*this);
}

}  // namespace hj
