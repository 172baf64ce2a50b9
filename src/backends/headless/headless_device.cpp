#include "backends/headless/headless_device.h"

namespace hj {

HeadlessDevice::HeadlessDevice(int width, int height, float dpi)
    : width_(width), height_(height), dpi_(dpi), canvas_(width, height) {}
HeadlessDevice::~HeadlessDevice() = default;

double HeadlessDevice::BeginFrame() {
  clock_ += kFrame;
  return kFrame;
}

void HeadlessDevice::Render(const DrawList& list) {
  canvas_.Resize(width_, height_);
  canvas_.Draw(list);
}

bool HeadlessDevice::EncodeScreenshot(std::string& png, std::string& error) {
  if (!canvas_.drawn()) {
    error = "no frame has been drawn";
    return false;
  }
  return EncodeSurfacePng(canvas_.surface(), png, error);
}

}  // namespace hj
