// Objects in the running world: creation, look-up, activation, enabling and
// destruction with their hooks.
#include <algorithm>

#include "engine/world.h"

namespace hj {

// Objects ------------------------------------------------------------------

void World::Register(std::shared_ptr<SceneObject> obj) {
  obj->world_ = this;
  objects_.push_back(std::move(obj));
}

SceneObject* World::CreateObject(const std::string& name) {
  auto obj = std::make_shared<SceneObject>(name);
  SceneObject* raw = obj.get();
  Register(std::move(obj));
  return raw;
}

SceneObject* World::FindObject(std::string_view name) const {
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->name_ == name && o->activeInTree()) return o.get();
  return nullptr;
}

SceneObject* World::FindByTag(std::string_view tag) const {
  if (tag.empty()) return nullptr;  // an object without a tag is not found by tag
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->tag_ == tag && o->activeInTree()) return o.get();
  return nullptr;
}

void World::EnableComponent(Component& c) {
  if (c.liveNotified_ || c.destroyed_) return;
  c.liveNotified_ = true;
  c.OnEnabled();
}

void World::DisableComponent(Component& c) {
  if (!c.liveNotified_) return;
  c.liveNotified_ = false;
  c.OnDisabled();
}

// Runs creation and enabling hooks for the components of an object that is
// active in its hierarchy, and for its active children.
void World::RunCreation(SceneObject& obj) {
  if (obj.destroyed_ || !obj.activeInTree()) return;
  // Index loop: a hook may add components to this object.
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    // A component that deactivated or destroyed its object on creation ends
    // the creation of the rest (they wake when the object is active again,
    // or never).
    if (obj.destroyed_ || obj.destroyRequested_ || !obj.activeInTree()) return;
    auto c = obj.components_[i];
    if (c->destroyed_) continue;
    if (!c->created_) {
      c->created_ = true;
      c->OnCreate();
      if (!c->started_) pendingStart_.push_back(c);
    }
    if (c->enabled_ && obj.activeInTree() && !c->destroyed_ && !obj.destroyRequested_) EnableComponent(*c);
  }
  if (obj.destroyRequested_ || !obj.activeInTree()) return;
  auto kids = obj.children_;
  for (auto* k : kids) RunCreation(*k);
}

void World::ComponentAdded(SceneObject& obj, Component& c) {
  if (loading_) return;  // the scene loader runs the hooks itself, in file order
  if (obj.activeInTree()) RunCreation(obj);
}

void World::ObjectActivationChanged(SceneObject& obj, bool active) {
  if (active) {
    RunCreation(obj);
    return;
  }
  std::vector<SceneObject*> stack{&obj};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_) {
      DisableComponent(*c);
      StopAllRoutines(*c);
    }
    for (auto* k : o->children_) stack.push_back(k);
  }
}

void World::ComponentEnabledChanged(Component& c, bool enabled) {
  if (!c.owner_ || !c.owner_->activeInTree()) return;
  if (enabled) {
    RunCreation(*c.owner_);
  } else {
    DisableComponent(c);
  }
}

void World::Destroy(SceneObject* obj, float delay) {
  if (!obj || obj->destroyed_) return;
  if (delay > 0) {
    delayed_.push_back({obj->weak_from_this(), gameSeconds_ + delay});
    return;
  }
  MarkDestroyRequested(*obj);
  destroyQueue_.push_back(obj);
}

void World::MarkDestroyRequested(SceneObject& obj) {
  obj.destroyRequested_ = true;
  for (auto* k : obj.children_) MarkDestroyRequested(*k);
}

void World::MarkSurvivor(SceneObject* obj) {
  if (obj) obj->root()->survivesLoads_ = true;
}

void World::DestroyNow(SceneObject& obj) {
  if (obj.destroyed_) return;
  auto keep = obj.shared_from_this();
  auto kids = obj.children_;
  for (auto* k : kids) DestroyNow(*k);
  for (auto& c : obj.components_) {
    DisableComponent(*c);
    StopAllRoutines(*c);
  }
  for (auto& c : obj.components_) {
    if (c->created_ && !c->destroyed_) c->OnDestroyed();
    c->destroyed_ = true;
    c->owner_ = nullptr;
  }
  obj.destroyed_ = true;
  if (obj.parent_) {
    auto& sib = obj.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &obj), sib.end());
    obj.parent_ = nullptr;
  }
  obj.children_.clear();
}

}  // namespace hj
