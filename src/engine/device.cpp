#include "engine/device.h"

#include <chrono>

namespace hj {

double Device::WallSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace hj
