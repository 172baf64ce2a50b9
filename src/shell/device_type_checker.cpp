#include "shell/device_type_checker.h"

#include <algorithm>
#include <cmath>

#include "platform/screen.h"

float DeviceTypeChecker::DeviceDiagonalSizeInInches() {
  const float dpi = hj::Display::Dpi();
  const float w = static_cast<float>(hj::Display::Width()) / dpi;
  const float h = static_cast<float>(hj::Display::Height()) / dpi;
  return std::sqrt(w * w + h * h);
}

DeviceType DeviceTypeChecker::GetDeviceType() {
  const int longSide = std::max(hj::Display::Width(), hj::Display::Height());
  const int shortSide = std::min(hj::Display::Width(), hj::Display::Height());
  // Without a density or a side there is no size to go by: the smaller
  // device is the safer guess.
  if (hj::Display::Dpi() <= 0 || shortSide <= 0) return DeviceType::Phone;
  const int ratio = longSide / shortSide;
  const float diagonal = DeviceDiagonalSizeInInches();
  return ratio > 1 || diagonal <= 6.5f ? DeviceType::Phone : DeviceType::Tablet;
}
