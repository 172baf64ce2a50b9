#include <algorithm>

#include "platform/resources.h"

namespace hj {

// ------------------------------------------------------------------

ImageData::ImageData(int w, int h, Pixels rgba)
    : width(std::max(0, w)), height(std::max(0, h)), held_(std::make_shared<Pixels>(std::move(rgba))) {
  held_->resize(byteSize());
}

ImageData::ImageData(int w, int h, std::shared_ptr<const Pixels> first, DecodeAgain again, OpenRows rows,
                     std::function<void()> letGo)
    : width(std::max(0, w)), height(std::max(0, h)), shared_(first), again_(std::move(again)), rows_(std::move(rows)),
      letGo_(std::move(letGo)) {}

std::unique_ptr<PixelRows> ImageData::rows() const {
  if (!rows_ || heldPixels()) return nullptr;
  return rows_();
}

std::shared_ptr<const ImageData::Pixels> ImageData::pixels() const {
  if (held_) return held_;
  if (auto px = shared_.lock()) return px;
  if (!again_) return nullptr;
  auto px = again_();
  if (!px || px->size() != byteSize()) return nullptr;
  shared_ = px;
  return px;
}

// ------------------------------------------------------------------

Texture::Texture(std::string path, std::shared_ptr<const ImageData> data)
    : path_(std::move(path)), data_(std::move(data)) {}

Texture::Texture(int width, int height, Color fill) {
  width = std::max(0, width);
  height = std::max(0, height);
  auto to8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  const std::uint8_t px[4] = {to8(fill.r), to8(fill.g), to8(fill.b), to8(fill.a)};
  ImageData::Pixels rgba(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) std::copy(px, px + 4, rgba.begin() + static_cast<std::ptrdiff_t>(i));
  data_ = std::make_shared<const ImageData>(width, height, std::move(rgba));
}

bool Texture::SetPixel(int x, int y, Color c) {
  if (!data_ || x < 0 || y < 0 || x >= data_->width || y >= data_->height) return false;
  if (!pending_) {
    auto px = data_->pixels();
    if (!px) return false;
    pending_ = std::make_shared<ImageData>(data_->width, data_->height, *px);
    read_.reset();
  }
  auto to8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  std::size_t i = (static_cast<std::size_t>(y) * pending_->width + x) * 4;
  auto& rgba = *pending_->writable();
  rgba[i] = to8(c.r);
  rgba[i + 1] = to8(c.g);
  rgba[i + 2] = to8(c.b);
  rgba[i + 3] = to8(c.a);
  if (dirty_[2] <= dirty_[0]) {
    dirty_[0] = x, dirty_[1] = y, dirty_[2] = x + 1, dirty_[3] = y + 1;
  } else {
    dirty_[0] = std::min(dirty_[0], x), dirty_[1] = std::min(dirty_[1], y);
    dirty_[2] = std::max(dirty_[2], x + 1), dirty_[3] = std::max(dirty_[3], y + 1);
  }
  return true;
}

Color Texture::GetPixel(int x, int y) const {
  const ImageData* d = pending_ ? pending_.get() : data_.get();
  if (!d || x < 0 || y < 0 || x >= d->width || y >= d->height) return {0, 0, 0, 0};
  if (!read_) read_ = d->pixels();
  if (!read_) return {0, 0, 0, 0};
  const auto& rgba = *read_;
  std::size_t i = (static_cast<std::size_t>(y) * d->width + x) * 4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

bool Texture::SetPixels(const ImageData::Pixels& rgba, int cx, int cy, int cw, int ch) {
  if (!data_ || rgba.size() != data_->byteSize()) return false;
  if (!pending_) {
    pending_ = std::make_shared<ImageData>(data_->width, data_->height, rgba);
  } else {
    *pending_->writable() = rgba;
  }
  read_.reset();
  if (cw < 0 || ch < 0) {
    cx = cy = 0;
    cw = data_->width;
    ch = data_->height;
  }
  const int x0 = std::clamp(cx, 0, data_->width), y0 = std::clamp(cy, 0, data_->height);
  const int x1 = std::clamp(cx + cw, 0, data_->width), y1 = std::clamp(cy + ch, 0, data_->height);
  if (x1 <= x0 || y1 <= y0) return true;
  if (dirty_[2] <= dirty_[0]) {
    dirty_[0] = x0, dirty_[1] = y0, dirty_[2] = x1, dirty_[3] = y1;
  } else {
    dirty_[0] = std::min(dirty_[0], x0), dirty_[1] = std::min(dirty_[1], y0);
    dirty_[2] = std::max(dirty_[2], x1), dirty_[3] = std::max(dirty_[3], y1);
  }
  return true;
}

std::shared_ptr<const ImageData::Pixels> Texture::CurrentPixels() const {
  if (pending_) return pending_->heldPixels();
  return data_ ? data_->pixels() : nullptr;
}

void Texture::Apply() {
  if (!pending_) return;
  // Keep writing into the same copy; the device sees a new version, and
  // which of its pixels differ from the one before.
  auto next = std::make_shared<ImageData>(pending_->width, pending_->height, *pending_->writable());
  next->madeFrom = data_;
  if (dirty_[2] > dirty_[0]) {
    next->changedX = dirty_[0];
    next->changedY = dirty_[1];
    next->changedWidth = dirty_[2] - dirty_[0];
    next->changedHeight = dirty_[3] - dirty_[1];
  }
  dirty_[0] = dirty_[1] = dirty_[2] = dirty_[3] = 0;
  data_ = std::move(next);
  ++version_;
}

}  // namespace hj
