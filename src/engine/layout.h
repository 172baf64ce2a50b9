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
// The window rectangle of an object's interface element: its InterfaceRect
// placed in the rectangle of the nearest ancestor that has one (the scene's
// area when none does); the whole area without a InterfaceRect. Window pixels.
Rect UiRect(const SceneObject& obj, int screenWidth, int screenHeight);
// An image of iw x ih pixels fitted inside r, centred, keeping its aspect.
Rect FitInside(const Rect& r, float iw, float ih);

}  // namespace hj
