#pragma once

namespace hj::Screen {
// The drawable size in pixels.
int width();
int height();
// Dots per inch reported by the display; 0 when unknown.
float dpi();
}  // namespace hj::Screen
