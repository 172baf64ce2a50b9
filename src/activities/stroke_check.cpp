#include "activities/stroke_check.h"

#include <algorithm>
#include <cmath>

namespace {

float Dist(hj::Vector2 a, hj::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Points along a line no further apart than `step`, each with its distance from the start.
struct Station {
  hj::Vector2 at;
  float along;
};
std::vector<Station> Resample(const std::vector<hj::Vector2>& line, float step) {
  std::vector<Station> out{{line.front(), 0}};
  float along = 0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const hj::Vector2 a = line[i - 1], b = line[i];
    const float len = Dist(a, b);
    const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
    for (int k = 1; k <= n; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(n);
      out.push_back({{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, along + len * t});
    }
    along += len;
  }
  return out;
}

}  // namespace

std::string_view StrokeVerdictName(StrokeVerdict v) {
  switch (v) {
    case StrokeVerdict::Done: return "done";
    case StrokeVerdict::MissedStart: return "missed start";
    case StrokeVerdict::OffGuide: return "off the guide";
    case StrokeVerdict::Backwards: return "backwards";
    case StrokeVerdict::TooShort: return "too short";
  }
  return "";
}

StrokeVerdict CheckStroke(const std::vector<hj::Vector2>& guide, const std::vector<hj::Vector2>& path,
                          float tolerance) {
  if (guide.empty() || path.empty() || !(tolerance > 0)) return StrokeVerdict::MissedStart;
  const float near = tolerance * 1.5f;
  if (guide.size() == 1) {
    if (Dist(path.front(), guide.front()) > near) return StrokeVerdict::MissedStart;
    for (const auto& p : path)
      if (Dist(p, guide.front()) > near * 1.5f) return StrokeVerdict::OffGuide;
    return StrokeVerdict::Done;
  }

  const auto stations = Resample(guide, tolerance / 4);
  const float length = stations.back().along;
  if (Dist(path.front(), guide.front()) > near) {
    // Begun at the end and drawn towards the start.
    if (Dist(path.front(), guide.back()) <= near && Dist(path.back(), guide.front()) <= near)
      return StrokeVerdict::Backwards;
    return StrokeVerdict::MissedStart;
  }

  // Follow the finger along the guide. Only the stretch of guide around how far it has
  // come is searched, and it moves on no faster than the finger, so a stroke that comes
  // back near itself (the head of ج, the loop of ه) is followed the way it is written.
  const float step = tolerance / 3;
  const auto path2 = Resample(path, step);
  float reached = 0, nearest = 1e30f;
  for (const auto& station : stations) {
    if (station.along > near) break;
    const float d = Dist(path.front(), station.at);
    if (d < nearest) nearest = d, reached = station.along;
  }
  std::size_t lo = 0;
  for (std::size_t k = 1; k < path2.size(); ++k) {
    const hj::Vector2 p = path2[k].at;
    while (lo + 1 < stations.size() && stations[lo].along < reached - tolerance * 2) ++lo;
    // The furthest place within reach: where the guide runs back over itself the
    // finger is taken to be on the way on, not the way it came.
    const float ahead = reached + step + tolerance / 2;
    float bestAlong = -1;
    for (std::size_t i = lo; i < stations.size() && stations[i].along <= ahead; ++i)
      if (Dist(p, stations[i].at) <= tolerance) bestAlong = stations[i].along;
    if (bestAlong < 0) {
      // Gone back along the guide beyond the stretch searched, or off it.
      for (std::size_t i = 0; i < lo; ++i)
        if (Dist(p, stations[i].at) <= tolerance) return StrokeVerdict::Backwards;
      return StrokeVerdict::OffGuide;
    }
    if (bestAlong < reached - tolerance * 1.5f) return StrokeVerdict::Backwards;
    reached = std::max(reached, bestAlong);
  }
  if (reached < length - tolerance || Dist(path.back(), guide.back()) > near) return StrokeVerdict::TooShort;
  return StrokeVerdict::Done;
}
