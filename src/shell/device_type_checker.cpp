#include "shell/device_type_checker.h"

#include <algorithm>
#include <cmath>

#include "platform/display.h"

float DeviceTypeChecker::DeviceDiagonalSizeInInches() {
  const float dpi = hj::Display::Dpi();
  const float w = static_cast<float>(hj::Display::WindowWidth()) / dpi;
  const float h = static_cast<float>(hj::Display::WindowHeight()) / dpi;
  return std::sqrt(w * w + h * h);
}

DeviceType DeviceTypeChecker::GetDeviceType() {
  const int width = hj::Display::WindowWidth();
  const int height = hj::Display::WindowHeight();
  const float dpi = hj::Display::Dpi();
  // No density (or a nonsense one) or no screen: nothing to measure, and the
  // side ratio would divide by zero. The smaller banner is the safe answer.
  if (!(dpi > 0) || !std::isfinite(dpi) || width <= 0 || height <= 0) return DeviceType::Phone;
  const int longSide = std::max(width, height);
  const int shortSide = std::min(width, height);
  const int ratio = longSide / shortSide;
  const float diagonal = DeviceDiagonalSizeInInches();
  return ratio > 1 || diagonal <= 6.5f ? DeviceType::Phone : DeviceType::Tablet;
}
