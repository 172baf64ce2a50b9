#include "backends/sdl/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace hj {

double FramePacer::Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool FramePacer::StartsFrame(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_QUIT:
      return true;
    default:
      return false;
  }
}

double FramePacer::Next(bool vsyncWaited) {
  double now = Now();
  if (last_ < 0) {
    last_ = now;
    due_ = now + kFrame;
    return kFrame;
  }
  const bool resting = rest_ > 0;
  double until;
  if (resting) {
    until = now + rest_;
  } else {
    // Behind after a stall (a scene's first frame): the next frames start at
    // once until the grid is met again, so the frames keep to the display's
    // rate on average and a stall costs no more than its own time. Far
    // behind, the grid starts again from now.
    if (now > due_ + kMostBehind) due_ = now;
    until = due_ - (vsyncWaited ? 0.002 : 0.0);
  }
  while (now < until) {
    SDL_Event e;
    const int ms = std::max(1, static_cast<int>(std::ceil((until - now) * 1000.0)));
    if (SDL_WaitEventTimeout(&e, ms)) {
      held_.push_back(e);
      if (StartsFrame(e)) break;
      // Other input (a move, the window shown again) ends a rest on the grid.
      if (resting) until = std::min(until, std::max(due_, now));
    }
    now = Now();
  }
  now = Now();
  if (resting)
    due_ = now + kFrame;
  else if (now + 0.002 >= due_)
    due_ += kFrame;  // woken early by input: the grid stays
  const double dt = std::clamp(now - last_, 0.0, resting ? rest_ + 0.1 : 0.1);
  last_ = now;
  return dt;
}

std::vector<SDL_Event> FramePacer::TakeHeld() {
  std::vector<SDL_Event> out;
  out.swap(held_);
  return out;
}

}  // namespace hj
