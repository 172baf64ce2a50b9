#pragma once
#include <string_view>
#include <vector>

#include "platform/types.h"

// How a traced path compares with the stroke it was meant to follow.
enum class StrokeVerdict {
  Done,         // from the start dot along the guide to its end
  MissedStart,  // began away from the start dot
  OffGuide,     // left the guide on the way
  Backwards,    // went against the stroke's direction
  TooShort,     // stayed on the guide but stopped before its end
};
std::string_view StrokeVerdictName(StrokeVerdict v);

// Both lines in the same units (window pixels). `tolerance` is how far the finger may
// stray from the guide, about a fingertip; the start and the end may be missed by a
// little more. A guide of one point is a dot: a touch on it, however short, counts.
StrokeVerdict CheckStroke(const std::vector<hj::Vector2>& guide, const std::vector<hj::Vector2>& path,
                          float tolerance);
