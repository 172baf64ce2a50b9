#pragma once
#include <SDL.h>

#include <vector>

namespace hj {

// When the frames of a device that draws about 60 a second start. They keep
// to a 60 Hz grid (catching up on it after a stall of up to kMostBehind), but a press, a release or a key that comes while the
// pacer waits starts the next frame at once, so what it sets off (a sound)
// begins in the pass of the event instead of at the next tick. While the
// world rests the wait lasts until input comes or the rest is over. Events
// taken from SDL while waiting are kept for the device's next poll.
class FramePacer {
 public:
  static constexpr double kFrame = 1.0 / 60.0;
  // How far behind the grid frames catch up on it (after a stall, the next
  // frames start at once); further behind, it starts again from now.
  static constexpr double kMostBehind = 0.25;

  // Waits for the start of the next frame and gives the real seconds it
  // covers: a stall counts for at most 0.1 s, a rest for what it lasted.
  // vsyncWaited: the last present waited for the display already.
  double Next(bool vsyncWaited);
  void RestFor(double seconds) { rest_ = seconds > 0 ? seconds : 0; }
  // The events taken while waiting, oldest first; the pacer keeps none after.
  std::vector<SDL_Event> TakeHeld();

  static double Now();

 private:
  // An event whose effect should not wait for the grid.
  static bool StartsFrame(const SDL_Event& e);

  double last_ = -1, due_ = 0, rest_ = 0;
  std::vector<SDL_Event> held_;
};

}  // namespace hj
