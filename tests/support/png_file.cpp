#include "support/png_file.h"

#include <png.h>


namespace hj::test {

SurfacePtr ReadPng(const std::string& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {nullptr, SDL_FreeSurface};
  image.format = PNG_FORMAT_RGBA;
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width), static_cast<int>(image.height), 32,
                                              SDL_PIXELFORMAT_RGBA32),
               SDL_FreeSurface);
  if (!s || !png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr)) {
    png_image_free(&image);
    return {nullptr, SDL_FreeSurface};
  }
  return s;
}

bool WritePng(SDL_Surface* surface, const std::string& file) {
  if (!surface) return false;
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  if (!rgba) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(rgba->w);
  image.height = static_cast<png_uint_32>(rgba->h);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, file.c_str(), 0, rgba->pixels, rgba->pitch, nullptr) != 0;
}

}  // namespace hj::test
