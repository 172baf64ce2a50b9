#pragma once

namespace hj::Time {
// Game time since start, in seconds (stopped by time scale 0).
float GameSeconds();
// This frame's duration in game time; inside a fixed step, the fixed step.
float FrameSeconds();
// Real time since start, unaffected by the time scale.
float RealSeconds();
float RealFrameSeconds();
// Length of one fixed step of game time (0.02 s).
float FixedStepSeconds();
float Scale();
void SetScale(float scale);
// Number of frames since start.
long long FrameNumber();
}  // namespace hj::Time
