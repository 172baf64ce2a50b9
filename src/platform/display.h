#pragma once

namespace hj::Display {
// The screen the scene is laid out on, in pixels: the window, or in a
// portrait window the landscape band letterboxed across its middle.
int Width();
int Height();
// Where that screen's top-left corner sits in the window (window pixels:
// pointer positions, interface rectangles and the camera use these).
int Left();
int Top();
// The whole drawable window, in pixels.
int WindowWidth();
int WindowHeight();
// Dots per inch reported by the display; 0 when unknown.
float Dpi();
}  // namespace hj::Display
