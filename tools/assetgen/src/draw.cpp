#include "draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <png.h>
#include <unistd.h>

namespace assetgen {

Canvas::Canvas(int w, int h)
    : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface.get())),
      width(w), height(h) {
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot make a canvas");
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GOOD);
}

void SetColour(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void SoftShadow(cairo_t* cr, double dx, double dy, double spread, const Rgba& colour) {
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_save(cr);
  cairo_translate(cr, dx, dy);
  const int steps = 4;
  for (int i = steps; i >= 1; --i) {
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, spread * i / steps * 2);
    SetColour(cr, {colour.r, colour.g, colour.b, colour.a / steps});
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

namespace {

// libpng reports errors by longjmp; nothing here changes after the setjmp.
bool WriteRgbaPng(FILE* fp, int width, int height, const std::vector<unsigned char>& rgba) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, fp);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WritePng(cairo_surface_t* surface, const std::string& file) {
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);

  // Cairo keeps premultiplied native-endian ARGB; the store wants straight RGBA, always
  // with its alpha channel (cairo's own writer drops it from opaque pictures).
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    unsigned char* out = rgba.data() + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = row[x];
      unsigned a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      }
      out[4 * x] = static_cast<unsigned char>(std::min(r, 255u));
      out[4 * x + 1] = static_cast<unsigned char>(std::min(g, 255u));
      out[4 * x + 2] = static_cast<unsigned char>(std::min(b, 255u));
      out[4 * x + 3] = static_cast<unsigned char>(a);
    }
  }

  std::string tmp = file + ".part" + std::to_string(getpid());
  FILE* fp = std::fopen(tmp.c_str(), "wb");
  if (!fp) throw std::runtime_error("cannot write " + file);
  bool ok = WriteRgbaPng(fp, width, height, rgba);
  ok = (std::fclose(fp) == 0) && ok;
  if (!ok) {
    std::remove(tmp.c_str());
    throw std::runtime_error("cannot write " + file);
  }
  std::filesystem::rename(tmp, file);
}

Box DrawCard(cairo_t* cr, int width, int height) {
  const double inset = 10, radius = 44, rim = 6;
  RoundedRect(cr, inset, inset, width - 2 * inset, height - 2 * inset - 4, radius);
  SoftShadow(cr, 0, 4, 5, palette::kShadow);
  SetColour(cr, palette::kCard);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, rim);
  SetColour(cr, palette::kCardEdge);
  cairo_stroke(cr);
  cairo_new_path(cr);
  const double margin = inset + rim + 16;
  return {margin, margin, width - 2 * margin, height - 2 * margin - 4};
}

}  // namespace assetgen
