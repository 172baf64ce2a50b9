#pragma once

// The one process-wide seedable random generator.
namespace hj::Random {
void Seed(int seed);
// Uniform integer in [0, n); 0 when n <= 0.
int Range(int n);
// Uniform integer in [minInclusive, maxExclusive); minInclusive when empty.
int Range(int minInclusive, int maxExclusive);
// Uniform float in [a, b].
float Range(float a, float b);
}  // namespace hj::Random
