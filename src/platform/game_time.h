#pragma once

namespace hj::Time {
// Game time since start, in seconds (stopped by time scale 0).
float time();
// This frame's duration in game time.
float deltaTime();
// Real time since start, unaffected by the time scale.
float realtimeSinceStartup();
float unscaledDeltaTime();
// Length of one fixed step of game time (0.02 s).
float fixedDeltaTime();
float timeScale();
void SetTimeScale(float scale);
// Number of frames since start.
long long frameCount();
}  // namespace hj::Time
