// When the world may rest: a frame that changes nothing and has nothing
// waiting on the next one is not followed by another until input, a timer or
// the wall-clock heartbeat asks for one.
#include <algorithm>
#include <limits>

#include "engine/routine_entry.h"
#include "engine/world.h"
#include "platform/audio_source.h"
#include "platform/main_thread.h"
#include "platform/physics.h"

namespace hj {

double World::ComputeRest() {
  // Anything that moved, appeared or changed its look will likely go on;
  // a few still frames in a row make sure it has stopped (a motion slower
  // than the frames shows in some of them only).
  stillFrames_ = drawList_ == previousDrawList_ ? stillFrames_ + 1 : 0;
  if (stillFrames_ < kStillFramesBeforeRest) return 0;
  // Input of this frame may start something the next one shows; held keys
  // and pointers are read every frame (painting, dragging).
  if (!frameEvents_.empty() || !queuedInput_.empty() || pointerHeld_ || !keysHeld_.empty()) return 0;
  // A start waiting for its component to be enabled (a hidden text) needs
  // no frame: whatever enables it runs in a frame of its own.
  if (pendingLoad_ || StartsReady() || !destroyQueue_.empty()) return 0;
  // Posted callbacks run in the next frame; one waiting for a time of the
  // wall clock (a timer of the offline ad layer) is woken for.
  const double due = MainThread::EarliestDue();
  if (due == -std::numeric_limits<double>::infinity()) return 0;

  double rest = kMaxRest;
  if (due < std::numeric_limits<double>::infinity()) rest = std::max(0.0, due - device_.WallSeconds());
  const double scale = timeScale_;
  // Game-time deadlines in real seconds; with time stopped they never come.
  auto until = [&](double at) {
    if (scale <= 0) return;
    rest = std::min(rest, std::max(0.0, (at - gameSeconds_) / scale));
  };
  for (const auto& r : routines_) {
    if (r->dead) continue;
    const auto wait = r->handle.promise().wait;
    if (wait != Routine::promise_type::Wait::Seconds) return 0;  // resumes next frame
    until(r->resumeAt);
  }
  for (const auto& d : delayed_)
    if (!d.obj.expired()) until(d.at);
  if (rest <= 0) return 0;
  for (const auto& o : objects_) {
    if (o->destroyed_ || !o->activeInTree()) continue;
    for (const auto& c : o->components_) {
      if (!c->enabled_) continue;
      // What waits for a clip's end (read-outs, turns) sees it in the first
      // frame after it: the rest lasts until then, or, where the device
      // cannot tell, it is looked for every frame. A looping clip never ends
      // and asks for nothing.
      if (auto* a = dynamic_cast<const AudioSource*>(c.get()); a && !a->loop && a->isPlaying()) {
        const double left = a->secondsLeft();
        if (left <= 0) return 0;
        rest = std::min(rest, left);
      }
      // A body moves in fixed steps, which some frames have none of.
      if (auto* b = dynamic_cast<const Body2D*>(c.get()); b && !(b->velocity == Vector2{0, 0})) return 0;
    }
  }
  return rest;
}

}  // namespace hj
