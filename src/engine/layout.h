#pragma once
#include "platform/scene_object.h"
#include "platform/types.h"

namespace hj {

// Interface layout: the 800 x 480 reference space scaled uniformly to fit
// the window, with anchors placed on the real screen (or parent) edges.
constexpr float kReferenceWidth = 800;
constexpr float kReferenceHeight = 480;
float UiScale(int screenWidth, int screenHeight);
// The window rectangle of an object's interface element: its InterfaceRect
// placed in the rectangle of the nearest ancestor that has one (the screen
// when none does); the whole screen without a InterfaceRect.
Rect UiRect(const SceneObject& obj, int screenWidth, int screenHeight);
// An image of iw x ih pixels fitted inside r, centred, keeping its aspect.
Rect FitInside(const Rect& r, float iw, float ih);

}  // namespace hj
