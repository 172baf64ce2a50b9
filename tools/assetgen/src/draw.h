#pragma once
#include <cairo.h>

#include <memory>
#include <string>

#include "text_render.h"

namespace assetgen {

// The palette every picture draws from: warm, bright, high contrast for small readers.
namespace palette {
inline constexpr Rgba kInk = Hex(0x1B5E20);        // dark green ink of variant 0
inline constexpr Rgba kHighlight = Hex(0xD62839);  // highlight red of variant 1
inline constexpr Rgba kCard = Hex(0xFFF8E6);       // light card
inline constexpr Rgba kCardEdge = Hex(0xF2B33D);   // its golden rim
inline constexpr Rgba kShadow = Hex(0x3A2A10, 0.18);
inline constexpr Rgba kOutline = Hex(0x2E3A59);    // navy line of the interface art
inline constexpr Rgba kWhite = Hex(0xFFFFFF);
inline constexpr Rgba kSky = Hex(0x4FB3F6);
inline constexpr Rgba kSun = Hex(0xFFCA28);
inline constexpr Rgba kOrange = Hex(0xFF8A3D);
inline constexpr Rgba kGreen = Hex(0x5CC16A);
inline constexpr Rgba kRed = Hex(0xF25C5C);
inline constexpr Rgba kPink = Hex(0xF48FB1);
inline constexpr Rgba kPurple = Hex(0x9575CD);
inline constexpr Rgba kTeal = Hex(0x26A69A);
inline constexpr Rgba kGrey = Hex(0x90A4AE);
inline constexpr Rgba kQuietInk = Hex(0x9C988E);  // a carrier letter beside the taught one
}  // namespace palette

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;

// A transparent RGBA canvas.
struct Canvas {
  Canvas(int width, int height);
  SurfacePtr surface;
  CairoPtr cr;
  int width, height;
  cairo_t* operator*() const { return cr.get(); }
};

void SetColour(cairo_t* cr, const Rgba& c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A soft shadow under the current path's shape: a few widening translucent copies.
void SoftShadow(cairo_t* cr, double dx, double dy, double spread, const Rgba& colour);

// Writes the surface as an RGBA PNG through a temporary file, so no half-written picture
// is ever left under the final name. Throws on failure.
void WritePng(cairo_surface_t* surface, const std::string& file);

// Light card with a golden rim and a drop shadow, inset from the canvas edges; the area
// outside stays transparent. Returns the inner box text may use.
Box DrawCard(cairo_t* cr, int width, int height);

}  // namespace assetgen
