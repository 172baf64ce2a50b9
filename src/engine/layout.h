#pragma once
#include "platform/scene_object.h"
#include "platform/types.h"

namespace hj {

// Interface layout: the 800 x 480 reference space scaled uniformly to fit
// the window, with anchors placed on the real screen (or parent) edges.
constexpr float kReferenceWidth = 800;
constexpr float kReferenceHeight = 480;
float UiScale(int screenWidth, int screenHeight);

// Strips along the top and bottom edges of the screen that something drawn
// over the scene keeps covered (an ad banner), in window pixels.
struct ScreenInsets {
  float top = 0, bottom = 0;
  bool operator==(const ScreenInsets&) const = default;
};
// Where the top-level interface is laid out: the screen less the running
// world's insets (the whole screen without a world, or for another size).
Rect UiArea(int screenWidth, int screenHeight);

// An element's place: the rectangle it is drawn and touched in, the one its
// children are laid out in, and the scale of its reference pixels.
struct UiPlace {
  Rect rect, inner;
  float scale = 1;
};
// Top-level elements sit in the UiArea at its scale (with wholeScreen, on
// the whole screen at its scale); a top-level fill (a backdrop) covers the
// whole screen but lays its children out in the area.
UiPlace PlaceUi(const SceneObject& obj, int screenWidth, int screenHeight);
// The window rectangle of an object's interface element: its InterfaceRect
// placed in the rectangle of the nearest ancestor that has one (the area
// when none does); the whole screen without a InterfaceRect.
Rect UiRect(const SceneObject& obj, int screenWidth, int screenHeight);
// Window pixels per reference pixel for the object's element and its text.
float UiElementScale(const SceneObject& obj, int screenWidth, int screenHeight);
// An image of iw x ih pixels fitted inside r, centred, keeping its aspect.
Rect FitInside(const Rect& r, float iw, float ih);

}  // namespace hj
