#include "lookalike.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "draw.h"

namespace assetgen {

namespace {

constexpr int kCardSize = 256;

// The letter's ink on a transparent canvas, as the item cards set it.
Canvas LetterInk(TextRenderer& text, const std::string& arabic, Box box, double px) {
  Canvas ink(kCardSize, kCardSize);
  TextStyle style;
  style.family = kArabicFamily;
  style.bold = true;
  style.px = px;
  style.colour = palette::kInk;
  text.DrawFitted(*ink, arabic, style, box);
  cairo_surface_flush(ink.surface.get());
  return ink;
}

// Pieces of ink (8-connected, nearly covered pixels, so a dot close to its letter stays
// apart); a piece well under the largest one's size and no longer than a quarter of the
// card is a dot (two dots that touch, as in ت, count as one). Returns a mark per pixel: 1 body, 2 dot, 0 none.
std::vector<unsigned char> DotMask(const Canvas& ink, std::vector<Box>& dots) {
  const int w = ink.width, h = ink.height;
  const unsigned char* data = cairo_image_surface_get_data(ink.surface.get());
  const int stride = cairo_image_surface_get_stride(ink.surface.get());
  auto alpha = [&](int x, int y) { return data[y * stride + x * 4 + 3]; };
  std::vector<int> label(static_cast<std::size_t>(w) * h, -1);
  std::vector<int> sizes;
  std::vector<Box> boxes;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (alpha(x, y) < 200 || label[y * w + x] >= 0) continue;
      const int id = static_cast<int>(sizes.size());
      std::vector<int> stack = {y * w + x};
      label[y * w + x] = id;
      int size = 0, x0 = x, y0 = y, x1 = x, y1 = y;
      while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        ++size;
        const int px = p % w, py = p / w;
        x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int qx = px + dx, qy = py + dy;
            if (qx < 0 || qy < 0 || qx >= w || qy >= h || alpha(qx, qy) < 200 || label[qy * w + qx] >= 0) continue;
            label[qy * w + qx] = id;
            stack.push_back(qy * w + qx);
          }
      }
      sizes.push_back(size);
      boxes.push_back({double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)});
    }
  const int largest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
  std::vector<unsigned char> mark(label.size(), 0);
  std::vector<bool> isDot(sizes.size(), false);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    isDot[i] = sizes[i] * 5 < largest * 2 && sizes[i] >= 12 && std::max(boxes[i].w, boxes[i].h) < w / 4.0;
    if (isDot[i]) dots.push_back(boxes[i]);
  }
  // Each pixel takes the piece it or its nearest covered neighbour belongs to, so the
  // soft edges of a dot are lit with it.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (alpha(x, y) == 0) continue;
      int id = label[y * w + x];
      for (int r = 1; id < 0 && r <= 3; ++r)
        for (int dy = -r; dy <= r && id < 0; ++dy)
          for (int dx = -r; dx <= r && id < 0; ++dx) {
            const int qx = x + dx, qy = y + dy;
            if (qx >= 0 && qy >= 0 && qx < w && qy < h) id = label[qy * w + qx];
          }
      mark[y * w + x] = id < 0 ? 1 : (isDot[static_cast<std::size_t>(id)] ? 2 : 1);
    }
  return mark;
}

void RenderCardWithDots(TextRenderer& text, const Output& output, const std::string& file) {
  Canvas canvas(kCardSize, kCardSize);
  const Box box = DrawCard(*canvas, kCardSize, kCardSize);
  const Canvas ink = LetterInk(text, output.text, box, 220);
  std::vector<Box> dots;
  const auto mark = DotMask(ink, dots);
  const bool lit = output.recipe == "lookalike:dots";
  cairo_t* cr = *canvas;
  if (lit) {
    // A soft glow behind each dot, so the lit dots are seen at a glance.
    for (const auto& d : dots) {
      const double r = std::hypot(d.w, d.h) / 2 + 16;
      cairo_pattern_t* glow = cairo_pattern_create_radial(d.x + d.w / 2, d.y + d.h / 2, r * 0.3,
                                                          d.x + d.w / 2, d.y + d.h / 2, r);
      cairo_pattern_add_color_stop_rgba(glow, 0, palette::kDotGlow.r, palette::kDotGlow.g, palette::kDotGlow.b,
                                        palette::kDotGlow.a);
      cairo_pattern_add_color_stop_rgba(glow, 1, palette::kDotGlow.r, palette::kDotGlow.g, palette::kDotGlow.b, 0);
      cairo_set_source(cr, glow);
      cairo_arc(cr, d.x + d.w / 2, d.y + d.h / 2, r, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_pattern_destroy(glow);
    }
  }
  // The ink, each pixel in the body's colour or, lit, the dots' colour, over the card.
  Canvas coloured(kCardSize, kCardSize);
  cairo_surface_flush(coloured.surface.get());
  unsigned char* out = cairo_image_surface_get_data(coloured.surface.get());
  const unsigned char* in = cairo_image_surface_get_data(ink.surface.get());
  const int stride = cairo_image_surface_get_stride(ink.surface.get());
  for (int y = 0; y < kCardSize; ++y)
    for (int x = 0; x < kCardSize; ++x) {
      const int a = in[y * stride + x * 4 + 3];
      if (a == 0) continue;
      const Rgba c = lit && mark[y * kCardSize + x] == 2 ? palette::kDotLit : palette::kInk;
      // Premultiplied, as cairo keeps its pixels (B, G, R, A in memory on little-endian).
      unsigned char* px = &out[y * stride + x * 4];
      px[0] = static_cast<unsigned char>(std::lround(c.b * a));
      px[1] = static_cast<unsigned char>(std::lround(c.g * a));
      px[2] = static_cast<unsigned char>(std::lround(c.r * a));
      px[3] = static_cast<unsigned char>(a);
    }
  cairo_surface_mark_dirty(coloured.surface.get());
  cairo_set_source_surface(cr, coloured.surface.get(), 0, 0);
  cairo_paint(cr);
  WritePng(canvas.surface.get(), file);
}

}  // namespace

void AddLookAlikeOutputs(std::vector<Output>& plan, const std::vector<SpellingRow>& spelling) {
  for (const auto& [folder, recipe] : {std::pair{"LookAlike/letters/", "lookalike:letter"},
                                       std::pair{"LookAlike/dots/", "lookalike:dots"}}) {
    for (const auto& row : spelling) {
      if (row.set != "letter") continue;
      Output o;
      o.path = std::string(folder) + row.name;
      o.recipe = recipe;
      o.text = row.arabic;
      o.width = o.height = kCardSize;
      o.sheet = "lookalike";
      o.section = folder;
      o.display = row.display;
      plan.push_back(o);
    }
  }
}

bool RenderLookAlike(TextRenderer& text, const Output& output, const std::string& file) {
  if (output.recipe.rfind("lookalike:", 0) != 0) return false;
  if (output.recipe != "lookalike:letter" && output.recipe != "lookalike:dots")
    throw std::runtime_error("unknown look-alike recipe " + output.recipe);
  RenderCardWithDots(text, output, file);
  return true;
}

}  // namespace assetgen
