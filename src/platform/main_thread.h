#pragma once
#include <functional>
#include <memory>

namespace hj {

class Component;

// Who a posted callback belongs to: a component (the callback is dropped
// once that component is gone) or the whole run (the SDK layers and
// process-wide state, whose callbacks must still act after a scene change).
class CallbackOwner {
 public:
  static CallbackOwner RunLong();
  static CallbackOwner Of(const Component& c);
  bool alive() const;

 private:
  std::weak_ptr<const Component> component_;
  bool runLong_ = false;
};

// Callbacks from outside the frame (SDK threads or the SDK layer itself) run
// on the main thread at one fixed point of a later frame, just after input,
// in the order they were posted; never inside the call that posted them.
namespace MainThread {
// Safe from any thread.
void Post(CallbackOwner owner, std::function<void()> callback);
// The same, for a callback that does nothing before this time of the wall
// clock (it looks, and posts itself again): it runs in the same order, but
// the frames may rest until then instead of looking every frame.
void PostAt(CallbackOwner owner, double wallSeconds, std::function<void()> callback);
// The earliest wall-clock time a waiting callback asks to run at:
// -infinity when one asks for the next frame, infinity when none waits.
double EarliestDue();
// Runs what was posted before this call; what those callbacks post waits for
// the next frame. Called by the engine once a frame.
void Drain();
// How many wait, for tests.
std::size_t Pending();
}  // namespace MainThread

}  // namespace hj
