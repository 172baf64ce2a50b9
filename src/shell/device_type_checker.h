#pragma once

enum class DeviceType { Tablet = 0, Phone = 1 };

// Phone or tablet, from the screen's size in pixels and its density.
class DeviceTypeChecker {
 public:
  static DeviceType GetDeviceType();

 private:
  static float DeviceDiagonalSizeInInches();
};
