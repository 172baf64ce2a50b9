#include "engine/replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "engine/layout.h"
#include "engine/world.h"
#include "platform/drawable.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace hj {

namespace {
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

bool ParseInt(const std::string& s, long long& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloat(const std::string& s, float& v) {
  try {
    std::size_t used = 0;
    v = std::stof(s, &used);
    return used == s.size() && std::isfinite(v);
  } catch (...) {
    return false;
  }
}
}  // namespace

namespace {
// One line's event, its words split (`w`, at least one); `snapshots` counts
// the script's snapshots so far. Throws ReplayError naming the line.
ReplayEvent ParseLine(const std::vector<std::string>& w, int n, int& snapshots, const std::string& file) {
  auto fail = [&](const std::string& why) {
    throw ReplayError(file + ":" + std::to_string(n) + ": " + why);
  };
  ReplayEvent e;
  e.line = n;
  if (!ParseInt(w[0], e.frame) || e.frame < 0 || e.frame > kMaxReplayFrame)
    fail("expected a frame number from 0 to " + std::to_string(kMaxReplayFrame) + " first, got \"" + w[0] + "\"");
  if (w.size() < 2) fail("expected an event after the frame number");
  const std::string& ev = w[1];
  auto need = [&](std::size_t args, const char* form) {
    if (w.size() != args + 2) fail(std::string("expected \"FRAME ") + form + "\"");
  };
  if (ev == "tap" || ev == "press" || ev == "release" || ev == "move") {
    need(2, (ev + " X Y").c_str());
    if (!ParseFloat(w[2], e.x) || !ParseFloat(w[3], e.y)) fail("X and Y must be numbers (window pixels)");
    e.kind = ev == "tap" ? ReplayEvent::Kind::Tap
             : ev == "press" ? ReplayEvent::Kind::Press
             : ev == "release" ? ReplayEvent::Kind::Release
                               : ReplayEvent::Kind::Move;
  } else if (ev == "key" || ev == "keydown" || ev == "keyup") {
    need(1, (ev + " NAME").c_str());
    e.key = KeyFromName(w[2]);
    if (e.key == Key::None) fail("unknown key \"" + w[2] + "\" (known: Escape, P, Space, Return, Left, Right, Up, Down, Tab, Shift)");
    e.kind = ev == "key" ? ReplayEvent::Kind::Key
             : ev == "keydown" ? ReplayEvent::Kind::KeyDown
                               : ReplayEvent::Kind::KeyUp;
  } else if (ev == "wheel") {
    need(1, "wheel NOTCHES");
    if (!ParseFloat(w[2], e.y) || std::fabs(e.y) > 1000)
      fail("NOTCHES must be a number from -1000 to 1000 (positive: away from the user)");
    e.kind = ReplayEvent::Kind::Wheel;
  } else if (ev == "click") {
    need(1, "click OBJECT");
    e.kind = ReplayEvent::Kind::Click;
    e.object = w[2];
  } else if (ev == "guiclick") {
    need(1, "guiclick I");
    long long i;
    if (!ParseInt(w[2], i) || i < 0 || i > 100000) fail("I must be a button number (0 or more)");
    e.kind = ReplayEvent::Kind::GuiClick;
    e.index = static_cast<int>(i);
  } else if (ev == "snapshot") {
    need(0, "snapshot");
    if (++snapshots > kMaxReplaySnapshots)
      fail("at most " + std::to_string(kMaxReplaySnapshots) + " snapshots in one script");
    e.kind = ReplayEvent::Kind::Snapshot;
  } else {
    fail("unknown event \"" + ev +
         "\" (known: tap, press, release, move, wheel, key, keydown, keyup, click, guiclick, snapshot)");
  }
  return e;
}

// Where a click or guiclick taps: the centre of the object's button (or of
// where the main camera shows it), or of the GUI button; nothing, with a
// line in the log, when there is no such thing.
std::optional<Vector2> ClickPoint(World& world, const ReplayEvent& e) {
  if (e.kind == ReplayEvent::Kind::GuiClick) {
    const auto& buttons = world.lastGuiButtons();
    if (e.index >= static_cast<int>(buttons.size())) {
      world.WriteLog(true, "replay line " + std::to_string(e.line) + ": the last GUI pass drew " +
                          std::to_string(buttons.size()) + " buttons, not " + std::to_string(e.index + 1));
      return std::nullopt;
    }
    const Rect& r = buttons[e.index].rect;
    return Vector2{r.x + r.width / 2, r.y + r.height / 2};
  }
  SceneObject* o = world.FindObject(e.object);
  if (!o) {
    world.WriteLog(true, "replay line " + std::to_string(e.line) + ": no active object named \"" + e.object + "\"");
    return std::nullopt;
  }
  const int w = world.device().ScreenWidth(), h = world.device().ScreenHeight();
  if (o->Get<Button>() || o->Get<InterfaceRect>()) {
    Rect r = UiRect(*o, w, h);
    return Vector2{r.x + r.width / 2, r.y + r.height / 2};
  }
  if (Camera* cam = Camera::Main()) {
    Vector3 s = cam->WorldToScreen(o->position());
    return Vector2{s.x, s.y};
  }
  world.WriteLog(true, "replay line " + std::to_string(e.line) + ": \"" + e.object + "\" has no button and there is no camera");
  return std::nullopt;
}
}  // namespace

std::vector<ReplayEvent> ParseReplay(const std::string& text, const std::string& file) {
  std::vector<ReplayEvent> out;
  std::istringstream in(text);
  std::string line;
  int n = 0, snapshots = 0;
  while (std::getline(in, line)) {
    ++n;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    auto w = Split(line);
    if (!w.empty()) out.push_back(ParseLine(w, n, snapshots, file));
  }
  std::stable_sort(out.begin(), out.end(), [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
  return out;
}

bool ReplayPlayer::SnapshotAfter(long long frame) const {
  // Events are sorted by frame.
  auto it = std::lower_bound(events_.begin(), events_.end(), frame,
                             [](const ReplayEvent& e, long long f) { return e.frame < f; });
  for (; it != events_.end() && it->frame == frame; ++it)
    if (it->kind == ReplayEvent::Kind::Snapshot) return true;
  return false;
}

long long ReplayPlayer::lastFrame() const {
  long long last = -1;
  for (const auto& e : events_) last = std::max(last, e.frame + 1);
  return last;
}

void ReplayPlayer::Feed(World& world, long long frame) {
  auto push = [&](InputEvent::Kind k, float x, float y, Key key = Key::None) {
    InputEvent ie;
    ie.kind = k;
    ie.x = x;
    ie.y = y;
    ie.key = static_cast<int>(key);
    world.QueueInput(ie);
  };
  // Releases due now, in the order they were made; one pass, so a frame of
  // many taps stays linear.
  std::vector<Deferred> later;
  for (const auto& d : deferred_) {
    if (d.frame > frame) {
      later.push_back(d);
    } else if (d.kind == 0) {
      push(InputEvent::Kind::PointerUp, d.x, d.y);
    } else {
      push(InputEvent::Kind::KeyUp, 0, 0, d.key);
    }
  }
  deferred_.swap(later);
  auto tap = [&](float x, float y) {
    push(InputEvent::Kind::PointerMove, x, y);
    push(InputEvent::Kind::PointerDown, x, y);
    deferred_.push_back({frame + 1, 0, x, y, Key::None});
  };
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const ReplayEvent& e = events_[next_++];
    switch (e.kind) {
      case ReplayEvent::Kind::Tap: tap(e.x, e.y); break;
      case ReplayEvent::Kind::Press:
        push(InputEvent::Kind::PointerMove, e.x, e.y);
        push(InputEvent::Kind::PointerDown, e.x, e.y);
        break;
      case ReplayEvent::Kind::Release: push(InputEvent::Kind::PointerUp, e.x, e.y); break;
      case ReplayEvent::Kind::Move: push(InputEvent::Kind::PointerMove, e.x, e.y); break;
      case ReplayEvent::Kind::Wheel: push(InputEvent::Kind::Wheel, 0, e.y); break;
      case ReplayEvent::Kind::Key:
        push(InputEvent::Kind::KeyDown, 0, 0, e.key);
        deferred_.push_back({frame + 1, 1, 0, 0, e.key});
        break;
      case ReplayEvent::Kind::KeyDown: push(InputEvent::Kind::KeyDown, 0, 0, e.key); break;
      case ReplayEvent::Kind::KeyUp: push(InputEvent::Kind::KeyUp, 0, 0, e.key); break;
      case ReplayEvent::Kind::Click:
      case ReplayEvent::Kind::GuiClick:
        if (auto at = ClickPoint(world, e)) tap(at->x, at->y);
        break;
      case ReplayEvent::Kind::Snapshot: break;  // taken by the app after the frame
    }
  }
}

}  // namespace hj
