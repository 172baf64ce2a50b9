#include "draw.h"

#include "encode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>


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


std::vector<unsigned char> StraightRgba(cairo_surface_t* surface) {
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

  return rgba;
}

void WritePng(cairo_surface_t* surface, const std::string& file) {
  WritePicture(file, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
               StraightRgba(surface));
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
