#include "soak/monkey.h"

#include <algorithm>
#include <sstream>

#include "core/game_controller.h"
#include "engine/layout.h"
#include "engine/scene_file.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "platform/ui.h"

namespace hj::soak {

namespace {
InputEvent Pointer(InputEvent::Kind k, float x, float y) { return {k, x, y, 0}; }
InputEvent KeyEvent(InputEvent::Kind k, Key key) { return {k, 0, 0, static_cast<int>(key)}; }
}  // namespace

void Monkey::Forget() {
  gesture_ = Gesture::None;
  framesLeft_ = 0;
  later_.clear();
  justLoaded_ = false;
}

void Monkey::Note(std::string what) {
  if (recent_.size() >= 12) recent_.erase(recent_.begin());
  recent_.push_back(std::move(what));
}

std::string Monkey::Recent() const {
  std::ostringstream s;
  for (const auto& r : recent_) s << "  " << r << "\n";
  return s.str();
}

Monkey::Point Monkey::Target(World& world) {
  const int w = world.device().ScreenWidth(), h = world.device().ScreenHeight();
  const int kind = Int(0, 9);
  if (kind < 4) {  // a live interface button, somewhere on it
    std::vector<Rect> rects;
    for (const auto& o : world.objects())
      if (!o->destroyed() && o->activeInTree() && o->Get<Button>()) rects.push_back(UiRect(*o, w, h));
    if (!rects.empty()) {
      const Rect& r = rects[Int(0, static_cast<int>(rects.size()) - 1)];
      return {r.x + r.width * Float(0.1f, 0.9f), r.y + r.height * Float(0.1f, 0.9f)};
    }
  } else if (kind < 6) {  // a picture button of the last GUI pass
    const auto& buttons = world.lastGuiButtons();
    if (!buttons.empty()) {
      const Rect& r = buttons[Int(0, static_cast<int>(buttons.size()) - 1)].rect;
      return {r.x + r.width * Float(0.1f, 0.9f), r.y + r.height * Float(0.1f, 0.9f)};
    }
  } else if (kind < 8) {  // an object with a collider
    std::vector<SceneObject*> touchable;
    for (const auto& o : world.objects())
      if (!o->destroyed() && o->activeInTree() && o->Get<Collider>()) touchable.push_back(o.get());
    if (Camera* cam = Camera::Main(); cam && !touchable.empty()) {
      Vector3 s = cam->WorldToScreen(touchable[Int(0, static_cast<int>(touchable.size()) - 1)]->position());
      return {s.x + Float(-8, 8), s.y + Float(-8, 8)};
    }
  } else if (kind == 8 && overlayTargets) {  // a choice of what covers the scene
    auto rects = overlayTargets();
    if (!rects.empty()) {
      const Rect& r = rects[Int(0, static_cast<int>(rects.size()) - 1)];
      return {r.x + r.width * Float(0.1f, 0.9f), r.y + r.height * Float(0.1f, 0.9f)};
    }
  }
  // Anywhere, now and then a little off the screen.
  return {Float(-20, static_cast<float>(w) + 20), Float(-20, static_cast<float>(h) + 20)};
}

void Monkey::Begin(World& world) {
  ++gestures_;
  const int roll = Int(0, 99);
  auto tapAt = [&](Point p, int releaseIn) {
    world.QueueInput(Pointer(InputEvent::Kind::PointerMove, p.x, p.y));
    world.QueueInput(Pointer(InputEvent::Kind::PointerDown, p.x, p.y));
    if (releaseIn == 0)
      world.QueueInput(Pointer(InputEvent::Kind::PointerUp, p.x, p.y));
    else
      later_.push_back({releaseIn, Pointer(InputEvent::Kind::PointerUp, p.x, p.y)});
  };
  auto key = [&](Key k) {
    world.QueueInput(KeyEvent(InputEvent::Kind::KeyDown, k));
    later_.push_back({1, KeyEvent(InputEvent::Kind::KeyUp, k)});
  };
  if (roll < 18) {
    gesture_ = Gesture::Idle;
    framesLeft_ = Chance(0.1) ? Int(60, 700) : Int(1, 40);  // long waits let timers and ads run
    Note("idle " + std::to_string(framesLeft_));
  } else if (roll < 58) {
    Point p = Target(world);
    tapAt(p, 1);
    Note("tap " + std::to_string(p.x) + " " + std::to_string(p.y));
  } else if (roll < 64) {
    at_ = Target(world);
    to_ = Target(world);
    framesLeft_ = Int(2, 45);
    gesture_ = Gesture::Drag;
    world.QueueInput(Pointer(InputEvent::Kind::PointerMove, at_.x, at_.y));
    world.QueueInput(Pointer(InputEvent::Kind::PointerDown, at_.x, at_.y));
    Note("drag " + std::to_string(at_.x) + "," + std::to_string(at_.y) + " to " + std::to_string(to_.x) + "," +
         std::to_string(to_.y));
  } else if (roll < 69) {
    at_ = Target(world);
    framesLeft_ = Int(10, 200);
    gesture_ = Gesture::Hold;
    world.QueueInput(Pointer(InputEvent::Kind::PointerMove, at_.x, at_.y));
    world.QueueInput(Pointer(InputEvent::Kind::PointerDown, at_.x, at_.y));
    Note("hold " + std::to_string(framesLeft_));
  } else if (roll < 76) {  // rapid double tap: in one frame, or a frame or two apart
    Point p = Target(world);
    int gap = Int(0, 2);
    if (gap == 0) {
      tapAt(p, 0);
      tapAt(p, 1);
    } else {
      tapAt(p, 1);
      later_.push_back({gap + 1, Pointer(InputEvent::Kind::PointerDown, p.x, p.y)});
      later_.push_back({gap + 2, Pointer(InputEvent::Kind::PointerUp, p.x, p.y)});
    }
    Note("double tap, gap " + std::to_string(gap));
  } else if (roll < 83) {
    key(Key::Escape);
    Note("Back");
  } else if (roll < 86) {
    key(Key::P);
    Note("P");
  } else if (roll < 89) {
    // Things a device may deliver out of order: a second press, a lone
    // release, a move far away, another key, both keys at once.
    Point p = Target(world);
    switch (Int(0, 4)) {
      case 0: world.QueueInput(Pointer(InputEvent::Kind::PointerDown, p.x, p.y)); break;
      case 1: world.QueueInput(Pointer(InputEvent::Kind::PointerUp, p.x, p.y)); break;
      case 2: world.QueueInput(Pointer(InputEvent::Kind::PointerMove, p.x * 50, -p.y * 50)); break;
      case 3: key(static_cast<Key>(Int(static_cast<int>(Key::Space), static_cast<int>(Key::Down)))); break;
      default:
        key(Key::Escape);
        key(Key::P);
        break;
    }
    Note("odd input");
  } else if (roll < 97) {
    // Many taps in one frame on the same or different places.
    int n = Int(2, 6);
    for (int i = 0; i < n; ++i) tapAt(Target(world), Int(0, 1));
    Note("burst " + std::to_string(n));
  } else {
    // A jump to any scene of the build list, with the category and index
    // the launchers would set, or ones no launcher sets.
    int scene = Int(0, static_cast<int>(world.buildList().size()) - 1);
    int category = Chance(0.8) ? Int(0, 11) : Int(-3, 40);
    int index = Chance(0.8) ? Int(0, 30) : (Chance(0.5) ? Int(-5, -1) : Int(90, 2000));
    Jump(world, scene, category, index);
  }
}

void Monkey::Jump(World& world, int scene, int category, int index) {
  ++jumps_;
  GameController::SetCategory(category);
  GameController::SetIndex(index);
  Scenes::Load(scene);
  Note("jump to " + world.buildList()[scene].name + " category " + std::to_string(category) + " index " +
       std::to_string(index));
}

void Monkey::PlanTour(const World& world) {
  tour_.clear();
  const int n = static_cast<int>(world.buildList().size());
  for (int i = 0; i < n; ++i) tour_.push_back({i, i % 12});
  if (int board = world.FindScene("MainScene"); board >= 0)
    for (int c = 0; c <= 11; ++c) tour_.push_back({board, c});
  std::reverse(tour_.begin(), tour_.end());
  sinceTour_ = 0;
}

void Monkey::Step(World& world) {
  // Releases and key-ups due now.
  std::vector<Later> keep;
  for (auto& l : later_)
    if (--l.inFrames <= 0)
      world.QueueInput(l.event);
    else
      keep.push_back(l);
  later_.swap(keep);

  // The first frames of a new scene: touch it before it has settled.
  if (justLoaded_) {
    justLoaded_ = false;
    if (Chance(0.5)) {
      Point p = Target(world);
      world.QueueInput(Pointer(InputEvent::Kind::PointerMove, p.x, p.y));
      world.QueueInput(Pointer(InputEvent::Kind::PointerDown, p.x, p.y));
      later_.push_back({Int(0, 1) + 1, Pointer(InputEvent::Kind::PointerUp, p.x, p.y)});
      Note("tap after load");
    }
  }

  if (!tour_.empty() && ++sinceTour_ >= 40) {
    sinceTour_ = 0;
    Stop s = tour_.back();
    tour_.pop_back();
    Jump(world, s.scene, s.category, 0);
  }

  switch (gesture_) {
    case Gesture::Idle:
      if (--framesLeft_ <= 0) gesture_ = Gesture::None;
      return;
    case Gesture::Drag: {
      float t = 1.0f / static_cast<float>(framesLeft_);
      at_ = {at_.x + (to_.x - at_.x) * t, at_.y + (to_.y - at_.y) * t};
      world.QueueInput(Pointer(InputEvent::Kind::PointerMove, at_.x, at_.y));
      if (--framesLeft_ <= 0) {
        world.QueueInput(Pointer(InputEvent::Kind::PointerUp, at_.x, at_.y));
        gesture_ = Gesture::None;
      }
      return;
    }
    case Gesture::Hold:
      if (Chance(0.2)) {  // a finger is never quite still
        at_ = {at_.x + Float(-3, 3), at_.y + Float(-3, 3)};
        world.QueueInput(Pointer(InputEvent::Kind::PointerMove, at_.x, at_.y));
      }
      if (--framesLeft_ <= 0) {
        world.QueueInput(Pointer(InputEvent::Kind::PointerUp, at_.x, at_.y));
        gesture_ = Gesture::None;
      }
      return;
    case Gesture::None:
      if (Chance(0.6)) Begin(world);
      return;
  }
}

}  // namespace hj::soak
