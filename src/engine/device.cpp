#include "engine/device.h"

#include <chrono>

namespace hj {

bool ResourceDecoder::ReadImageSize(const std::string& file, int& width, int& height) {
  auto img = DecodeImage(file);
  if (!img || !img->pixels()) return false;
  width = img->width;
  height = img->height;
  return true;
}

bool ResourceDecoder::ReadImageHeader(const std::string& file, int& width, int& height, bool& opaque) {
  opaque = false;
  return ReadImageSize(file, width, height);
}

std::unique_ptr<PixelRows> ResourceDecoder::OpenImageRows(const std::string&, int, int) { return nullptr; }

double Device::WallSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace hj
