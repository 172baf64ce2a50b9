#pragma once
#include "platform/scene_object.h"
#include "platform/types.h"

namespace hj {

// Interface layout: the 800 x 480 reference space scaled uniformly to fit
// the window, with anchors placed on the real screen edges.
constexpr float kReferenceWidth = 800;
constexpr float kReferenceHeight = 480;
float UiScale(int screenWidth, int screenHeight);
// The window rectangle of an object's interface element (its RectTransform;
// the whole screen without one).
Rect UiRect(const GameObject& obj, int screenWidth, int screenHeight);

}  // namespace hj
