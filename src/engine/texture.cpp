#include <algorithm>

#include "platform/resources.h"

namespace hj {

// ------------------------------------------------------------------

Texture::Texture(std::string path, std::shared_ptr<const ImageData> data)
    : path_(std::move(path)), data_(std::move(data)) {}

Texture::Texture(int width, int height, Color fill) {
  auto d = std::make_shared<ImageData>();
  d->width = std::max(0, width);
  d->height = std::max(0, height);
  d->rgba.resize(static_cast<std::size_t>(d->width) * d->height * 4);
  auto to8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  for (std::size_t i = 0; i < d->rgba.size(); i += 4) {
    d->rgba[i] = to8(fill.r);
    d->rgba[i + 1] = to8(fill.g);
    d->rgba[i + 2] = to8(fill.b);
    d->rgba[i + 3] = to8(fill.a);
  }
  data_ = d;
}

bool Texture::SetPixel(int x, int y, Color c) {
  if (!data_ || x < 0 || y < 0 || x >= data_->width || y >= data_->height) return false;
  if (!pending_) pending_ = std::make_shared<ImageData>(*data_);
  auto to8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  std::size_t i = (static_cast<std::size_t>(y) * pending_->width + x) * 4;
  pending_->rgba[i] = to8(c.r);
  pending_->rgba[i + 1] = to8(c.g);
  pending_->rgba[i + 2] = to8(c.b);
  pending_->rgba[i + 3] = to8(c.a);
  return true;
}

Color Texture::GetPixel(int x, int y) const {
  const ImageData* d = pending_ ? pending_.get() : data_.get();
  if (!d || x < 0 || y < 0 || x >= d->width || y >= d->height) return {0, 0, 0, 0};
  std::size_t i = (static_cast<std::size_t>(y) * d->width + x) * 4;
  return {d->rgba[i] / 255.0f, d->rgba[i + 1] / 255.0f, d->rgba[i + 2] / 255.0f, d->rgba[i + 3] / 255.0f};
}

void Texture::Apply() {
  if (!pending_) return;
  // Keep writing into the same copy; the device sees a new version.
  data_ = std::make_shared<const ImageData>(*pending_);
  ++version_;
}

}  // namespace hj
