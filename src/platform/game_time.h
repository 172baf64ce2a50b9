#pragma once

namespace hj::Time {
// Game time since start, in seconds (stopped by time scale 0).
float gameSeconds();
// This frame's duration in game time; inside a fixed step, the fixed step.
float frameSeconds();
// Real time since start, unaffected by the time scale.
float realSeconds();
float realFrameSeconds();
// Length of one fixed step of game time (0.02 s).
float fixedStepSeconds();
float scale();
void SetScale(float scale);
// Number of frames since start.
long long frameNumber();
}  // namespace hj::Time
