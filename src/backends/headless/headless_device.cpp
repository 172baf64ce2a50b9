/*
 * Draws without a window: BeginFrame moves the clock audio is timed by, Render paints the
 * offscreen canvas, and PixelAt and EncodeScreenshot read that picture.
 */
#include "backends/headless/headless_device.h"

#include "backends/sdl/canvas.h"
#include "backends/sdl/sdl_decoder.h"

namespace hj {

HeadlessDevice::HeadlessDevice(int width, int height, float dpi)
    : width_(width), height_(height), dpi_(dpi), canvas_(std::make_unique<SoftwareCanvas>(width, height)),
      decoder_(std::make_unique<SdlDecoder>()) {}
// Defaulted here because unique_ptr needs the forward-declared types complete to delete them.
HeadlessDevice::~HeadlessDevice() = default;

ResourceDecoder& HeadlessDevice::Decoder() { return *decoder_; }

Color HeadlessDevice::PixelAt(int x, int y) const {
  const SDL_Surface* s = canvas_->surface();
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {0, 0, 0, 0};
  // Pitch counts bytes, four to a pixel.
  const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
  Uint8 r, g, b, a;
  SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

double HeadlessDevice::BeginFrame() {
  AdvanceClock(kFrame);
  return kFrame;
}

void HeadlessDevice::Render(const DrawList& list) {
  // A size given to SetScreen reaches the canvas only here; an unchanged one keeps the surface.
  canvas_->Resize(width_, height_);
  canvas_->Draw(list);
}

bool HeadlessDevice::EncodeScreenshot(std::string& png, std::string& error) {
  if (!canvas_->drawn()) {
    error = "no frame has been drawn";
    return false;
  }
  return EncodeSurfacePng(canvas_->surface(), png, error);
}

}  // namespace hj
