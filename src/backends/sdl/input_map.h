#pragma once
#include <SDL.h>

#include <vector>

#include "engine/device.h"
#include "platform/input.h"

namespace hj {

// The engine's key for an SDL key; None for keys the app does not use. The
// platform back button counts as Escape.
Key KeyFromSdl(SDL_Keycode key);

// Turns SDL events into engine input: the left mouse button and the first
// finger down both drive the one primary pointer, in drawable pixels.
class InputMapper {
 public:
  // Window size in points and drawable size in pixels (they differ on
  // high-DPI screens).
  void SetSizes(int windowW, int windowH, int pixelW, int pixelH);
  // Appends what one SDL event means to the engine; most events mean nothing.
  void Translate(const SDL_Event& e, std::vector<InputEvent>& out);

 private:
  void Pointer(InputEvent::Kind kind, float x, float y, std::vector<InputEvent>& out);

  float scaleX_ = 1, scaleY_ = 1;
  int pixelW_ = 1, pixelH_ = 1;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
  bool mouseDown_ = false;
};

}  // namespace hj
