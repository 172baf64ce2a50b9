#pragma once
#include <vector>

#include "engine/device.h"
#include "platform/effect.h"

namespace hj {

// How a playing effect moves its element at this moment: a scale about the
// element's centre, a sideways shift in reference pixels, a turn in degrees.
struct ElementMotion {
  float scale = 1, dx = 0, rotation = 0;
};
ElementMotion EffectMotion(const Effect& e, double elapsed);
// What a play draws over the interface: halo, particles, text.
void EffectOverlay(const Effect& e, const Effect::Running& play, double elapsed, const Rect& target, int w, int h,
                   std::vector<DrawCommand>& out);

}  // namespace hj
