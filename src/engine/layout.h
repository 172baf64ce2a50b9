#pragma once
#include "platform/scene_object.h"
#include "platform/types.h"

namespace hj {

// Interface layout: the 800 x 480 reference space scaled uniformly to fit
// the window, with anchors placed on the real screen (or parent) edges.
constexpr float kReferenceWidth = 800;
constexpr float kReferenceHeight = 480;
float UiScale(int screenWidth, int screenHeight);
// Where the scene is laid out and drawn in a window of that size: the whole
// window, except that a portrait window letterboxes the landscape reference
// shape (its full width, 800:480, centred; the bands show the camera's
// background colour). Whole pixels, so the bands' edges stay sharp.
Rect SceneArea(int windowWidth, int windowHeight);
// Outside the area nothing of the scene is drawn: the clip of its drawing.
// In a landscape window nothing is cut (the clip is unbounded).
Rect SceneClip(int windowWidth, int windowHeight);
// Strips along the top and bottom edges of the screen that something drawn
// over the scene keeps covered (an ad banner), in window pixels.
struct ScreenInsets {
  float top = 0, bottom = 0;
  bool operator==(const ScreenInsets&) const = default;
};
// Where the top-level interface is laid out: the scene's area less the
// running world's insets (the whole area without a world, or for another
// size).
Rect UiArea(int screenWidth, int screenHeight);

// An element's place: the rectangle it is drawn and touched in, the one its
// children are laid out in, and the scale of its reference pixels.
struct UiPlace {
  Rect rect, inner;
  float scale = 1;
};
// Top-level elements sit in the UiArea at its scale (with wholeScreen, in
// the whole scene area at the window's scale); a top-level fill (a
// backdrop) covers the whole scene area but lays its children out in the
// UiArea.
UiPlace PlaceUi(const SceneObject& obj, int screenWidth, int screenHeight);
// The window rectangle of an object's interface element: its InterfaceRect
// placed in the rectangle of the nearest ancestor that has one (the UiArea
// when none does); the scene's area without a InterfaceRect. Window pixels.
Rect UiRect(const SceneObject& obj, int screenWidth, int screenHeight);
// Window pixels per reference pixel for the object's element and its text.
float UiElementScale(const SceneObject& obj, int screenWidth, int screenHeight);
// An image of iw x ih pixels fitted inside r, centred, keeping its aspect.
Rect FitInside(const Rect& r, float iw, float ih);

}  // namespace hj
