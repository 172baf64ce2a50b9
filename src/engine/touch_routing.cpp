// Input of a frame: keys held and changed, and presses routed to an overlay
// that takes them, else to the topmost interface button or the nearest world
// collider.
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
  gui_.StartInput();
  wheel_ = 0;
  // Held for the pass: an overlay's input may drop the last reference to it.
  auto overlays = LiveOverlays();
  Overlay* covering = nullptr;
  for (auto it = overlays.rbegin(); it != overlays.rend() && !covering; ++it)
    if ((*it)->Covers()) covering = it->get();
  bool backKey = false;
  for (const auto& e : frameEvents_) {
    if (e.kind == InputEvent::Kind::KeyDown && static_cast<Key>(e.key) == Key::Escape) backKey = true;
    TakeInput(e, covering);
  }

  KeyboardFocus::Keys keys;
  keys.back = backKey;
  keys.tab = KeyDown(Key::Tab);
  keys.backwards = KeyHeld(Key::Shift);
  keys.press = KeyDown(Key::Return) || KeyDown(Key::Space);
  for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down})
    if (KeyDown(k)) keys.arrow = k;
  if (auto at = focus_.TakeKeys(keys)) {
    // A tap on the focused thing's centre: pressed now, released next frame.
    InputEvent e;
    e.fromKey = true;
    e.x = at->x;
    e.y = at->y;
    e.kind = InputEvent::Kind::PointerMove;
    TakeInput(e, covering);
    e.kind = InputEvent::Kind::PointerDown;
    TakeInput(e, covering);
    e.kind = InputEvent::Kind::PointerUp;
    queuedInput_.push_back(e);
  }
}

void World::TakeInput(const InputEvent& e, Overlay* covering) {
  if (e.kind == InputEvent::Kind::PointerDown && !e.fromKey) focus_.Touched();
  Overlay* o = OverlayFor(e, covering);
  if (!o) {
    TakeSceneInput(e);
    return;
  }
  o->TakeInput(e, device_.ScreenWidth(), device_.ScreenHeight());
  if (e.kind == InputEvent::Kind::PointerDown || e.kind == InputEvent::Kind::PointerUp) {
    pointer_ = {e.x, e.y};
    // A press the scene had before the overlay came ends without a click.
    if (e.kind == InputEvent::Kind::PointerUp && pointerHeld_) {
      pointerHeld_ = false;
      pressedButton_.reset();
      gui_.Cancel();
    }
  }
}

void World::TakeSceneInput(const InputEvent& e) {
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
      gui_.Pressed(pointer_);
      DispatchPress(e.x, e.y);
      break;
    case InputEvent::Kind::PointerUp:
      pointer_ = {e.x, e.y};
      if (!pointerHeld_) break;
      pointerHeld_ = false;
      gui_.Released(pointer_);
      DispatchRelease(e.x, e.y);
      break;
    case InputEvent::Kind::PointerMove:
      pointer_ = {e.x, e.y};
      break;
    case InputEvent::Kind::Wheel:
      wheel_ += e.y;
      break;
    case InputEvent::Kind::Quit:
      quitRequested_ = true;
      break;
  }
}

std::vector<std::shared_ptr<Overlay>> World::LiveOverlays() {
  std::erase_if(overlays_, [](const std::weak_ptr<Overlay>& o) { return o.expired(); });
  std::vector<std::shared_ptr<Overlay>> out;
  for (const auto& o : overlays_)
    if (auto p = o.lock()) out.push_back(std::move(p));
  return out;
}

void World::TakeInsets() {
  const int w = device_.ScreenWidth(), h = device_.ScreenHeight();
  ScreenInsets all;
  for (const auto& o : LiveOverlays()) {
    const ScreenInsets in = o->Insets(w, h);
    all.top = std::max(all.top, in.top);
    all.bottom = std::max(all.bottom, in.bottom);
  }
  insets_ = all;
  insetsWidth_ = w;
  insetsHeight_ = h;
}

ScreenInsets World::screenInsets(int w, int h) const {
  return w == insetsWidth_ && h == insetsHeight_ ? insets_ : ScreenInsets{};
}

Overlay* World::OverlayFor(const InputEvent& e, Overlay* covering) {
  switch (e.kind) {
    case InputEvent::Kind::KeyDown:
      return covering && static_cast<Key>(e.key) == Key::Escape ? covering : nullptr;
    case InputEvent::Kind::PointerDown: {
      if (covering) {
        claimedPress_.reset();
        return covering;
      }
      const int w = device_.ScreenWidth(), h = device_.ScreenHeight();
      for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if (auto o = it->lock(); o && o->Claims(e.x, e.y, w, h)) {
          claimedPress_ = o;
          return o.get();
        }
      return nullptr;
    }
    case InputEvent::Kind::PointerUp: {
      auto claimed = claimedPress_.lock();
      claimedPress_.reset();
      if (covering) return covering;
      return claimed.get();
    }
    default:
      return nullptr;
  }
}

void World::DispatchPress(float x, float y) {
  const int w = device_.ScreenWidth(), h = device_.ScreenHeight();
  // A portrait window's bands hold nothing of the scene to touch.
  if (h > w && !SceneArea(w, h).Contains(x, y)) return;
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
