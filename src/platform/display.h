#pragma once

namespace hj::Display {
// The drawable size in pixels.
int Width();
int Height();
// Dots per inch reported by the display; 0 when unknown.
float Dpi();
}  // namespace hj::Display
