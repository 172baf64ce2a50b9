#pragma once

enum class DeviceType { Tablet = 0, Phone = 1 };

// Tells a phone from a tablet by the screen's pixel size and density;
// measures the screen anew on every call.
class DeviceTypeChecker {
 public:
  // A tablet has a diagonal of more than 6.5 inches and sides in a ratio
  // below 2:1. A screen that reports no usable density or size counts as
  // a phone.
  static DeviceType GetDeviceType();

 private:
  static float DeviceDiagonalSizeInInches();
};
