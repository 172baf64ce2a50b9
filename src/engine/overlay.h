#pragma once
#include <vector>

#include "engine/device.h"
#include "engine/layout.h"

namespace hj {

// A place on an overlay that the keyboard's ring stops at; Enter taps its centre.
struct FocusStop {
  Rect rect;         // window pixels
  float radius = 0;  // of its corners, window pixels
  bool first = false;
};

// Something the running app shows over every scene, drawn after the scene
// and its GUI and given input before them: an SDK's banner, full-screen ad
// or form. It outlives scene loads; the world holds it weakly.
class Overlay {
 public:
  virtual ~Overlay() = default;
  // True while it covers the screen. Covering at the start of a frame's
  // input, it takes that frame's presses, releases and Back key, all of
  // them, so one press never both closes it and acts on the scene beneath.
  virtual bool Covers() const = 0;
  // Whether a press at this window point is its own while it does not
  // cover the screen (a banner's strip); that press and its release are
  // then its alone.
  virtual bool Claims(float x, float y, int screenWidth, int screenHeight) const { return false; }
  // The strips along the screen's edges it keeps covered while it does not
  // cover the whole screen (a banner's), in window pixels: the interface is
  // laid out between them, so nothing the app draws hides under it.
  virtual ScreenInsets Insets(int screenWidth, int screenHeight) const { return {}; }
  // Input it takes, in the order it came.
  virtual void TakeInput(const InputEvent& e, int screenWidth, int screenHeight) = 0;
  // Its pressable places while it covers the screen, in reading order.
  virtual std::vector<FocusStop> FocusStops(int screenWidth, int screenHeight) const { return {}; }
  virtual void Draw(std::vector<DrawCommand>& out, int screenWidth, int screenHeight) const = 0;
};

}  // namespace hj
