#pragma once
#include <string>
#include <vector>

#include "engine/device.h"

// Drawing helpers of the offline SDKs' own creatives and forms: flat
// rectangles and text placed in the 800 x 480 reference space, scaled to
// the window like the interface elements are.
namespace hj::overlay_art {

struct Space {
  Space(int screenWidth, int screenHeight);
  int width, height;
  float scale;  // window pixels per reference pixel
  // A rectangle of w x h reference pixels whose centre sits dx, dy
  // reference pixels from the screen's centre.
  Rect Centred(float dx, float dy, float w, float h) const;
};

void Fill(std::vector<DrawCommand>& out, const Rect& r, Color c);
// A filled rectangle with a border of the given width in window pixels.
void Framed(std::vector<DrawCommand>& out, const Rect& r, Color fill, Color border, float borderWidth);
// Text inside r, centred vertically; size in window pixels.
void Words(std::vector<DrawCommand>& out, const Rect& r, const std::string& text, float size, Color c,
           bool bold = false, int align = 0);
// The yellow "Test Ad" mark every offline creative carries.
void TestMark(std::vector<DrawCommand>& out, float x, float y, float scale);

}  // namespace hj::overlay_art
