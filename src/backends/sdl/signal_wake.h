#pragma once

namespace hj {

// Ends the window's wait for events from a signal handler. A handler may
// not call SDL, but it may post a semaphore: a thread of ours waits on it
// and pushes a quit event, so a window that rests (for up to a second) sees
// the signal at once instead of at its next frame.
class SignalWake {
 public:
  // Starts the waiting thread, once for the process; false if it cannot.
  static bool Start();
  // Safe in a signal handler; nothing before Start.
  static void Post();
};

}  // namespace hj
