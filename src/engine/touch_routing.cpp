// Input of a frame: keys held and changed, and presses routed to the topmost
// interface button or the nearest world collider.
#include <algorithm>

#include "engine/layout.h"
#include "engine/world.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace hj {

bool World::KeyDown(Key k) const {
  return std::find(keysDown_.begin(), keysDown_.end(), k) != keysDown_.end();
}
bool World::KeyUp(Key k) const { return std::find(keysUp_.begin(), keysUp_.end(), k) != keysUp_.end(); }
bool World::KeyHeld(Key k) const {
  return std::find(keysHeld_.begin(), keysHeld_.end(), k) != keysHeld_.end();
}

void World::ProcessInput() {
  frameEvents_.clear();
  device_.PollEvents(frameEvents_);
  frameEvents_.insert(frameEvents_.end(), queuedInput_.begin(), queuedInput_.end());
  queuedInput_.clear();
  keysDown_.clear();
  keysUp_.clear();
  pointerDown_ = pointerUp_ = false;
  guiPressThisFrame_ = guiReleaseThisFrame_ = false;
  for (const auto& e : frameEvents_) {
    switch (e.kind) {
      case InputEvent::Kind::KeyDown: {
        auto k = static_cast<Key>(e.key);
        if (!KeyHeld(k)) {
          keysHeld_.push_back(k);
          keysDown_.push_back(k);
        }
        break;
      }
      case InputEvent::Kind::KeyUp: {
        auto k = static_cast<Key>(e.key);
        if (KeyHeld(k)) {
          std::erase(keysHeld_, k);
          keysUp_.push_back(k);
        }
        break;
      }
      case InputEvent::Kind::PointerDown:
        pointer_ = {e.x, e.y};
        pointerHeld_ = true;
        pointerDown_ = true;
        guiPressThisFrame_ = true;
        guiPressPoint_ = pointer_;
        DispatchPress(e.x, e.y);
        break;
      case InputEvent::Kind::PointerUp:
        pointer_ = {e.x, e.y};
        if (!pointerHeld_) break;
        pointerHeld_ = false;
        pointerUp_ = true;
        guiReleaseThisFrame_ = true;
        guiReleasePoint_ = pointer_;
        DispatchRelease(e.x, e.y);
        break;
      case InputEvent::Kind::PointerMove:
        pointer_ = {e.x, e.y};
        break;
      case InputEvent::Kind::Quit:
        quitRequested_ = true;
        break;
    }
  }
}

void World::DispatchPress(float x, float y) {
  const int w = device_.ScreenWidth(), h = device_.ScreenHeight();
  // The topmost interface button takes the press.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    SceneObject& o = **it;
    if (o.destroyed_ || !o.activeInTree()) continue;
    auto b = o.GetShared<Button>();
    if (!b || !b->isLive() || !b->touchable) continue;
    if (UiRect(o, w, h).Contains(x, y)) {
      pressedButton_ = b;
      return;
    }
  }
  Camera* cam = Camera::Main();
  if (!cam) return;
  RayHit hit;
  if (!Physics::CastRay(cam->RayThroughScreen({x, y, 0}), hit) || !hit.collider) return;
  SceneObject* target = hit.collider->owner();
  if (!target) return;
  auto keep = target->shared();
  auto comps = target->components();
  for (auto& c : comps)
    if (c->isLive() && c->started_) c->OnTouched();
}

void World::DispatchRelease(float x, float y) {
  auto b = std::static_pointer_cast<Button>(pressedButton_.lock());
  pressedButton_.reset();
  if (!b || !b->owner() || !b->isLive()) return;
  if (UiRect(*b->owner(), device_.ScreenWidth(), device_.ScreenHeight()).Contains(x, y)) b->Click();
}

}  // namespace hj
