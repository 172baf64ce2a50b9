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

// The box of the letter's body: every inked pixel that is not a dot.
Box BodyBox(const std::vector<unsigned char>& mark) {
  int x0 = kCardSize, y0 = kCardSize, x1 = -1, y1 = -1;
  for (int y = 0; y < kCardSize; ++y)
    for (int x = 0; x < kCardSize; ++x)
      if (mark[y * kCardSize + x] == 1) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  return x1 < 0 ? Box{0, 0, 0, 0} : Box{double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

// Where the look-alikes of a letter without dots have theirs, on this letter's card: the
// look-alike shares the letter's body, so its dots are carried over from its body's box
// to this one's. Places that fall on one another are kept once.
std::vector<Box> MissingDots(TextRenderer& text, const Output& output, Box box, const Box& body) {
  std::vector<Box> places;
  if (body.w <= 0) return places;
  for (const auto& other : output.lookAlikes) {
    const Canvas ink = LetterInk(text, other, box, 220);
    std::vector<Box> dots;
    const Box theirs = BodyBox(DotMask(ink, dots));
    if (theirs.w <= 0 || theirs.h <= 0) continue;
    // Dots close together (the three of ش) are one place.
    std::vector<Box> clusters;
    for (const auto& d : dots) {
      auto near = std::find_if(clusters.begin(), clusters.end(), [&](const Box& c) {
        return d.x < c.x + c.w + 12 && c.x < d.x + d.w + 12 && d.y < c.y + c.h + 12 && c.y < d.y + d.h + 12;
      });
      if (near == clusters.end()) {
        clusters.push_back(d);
        continue;
      }
      const double x0 = std::min(near->x, d.x), y0 = std::min(near->y, d.y);
      *near = {x0, y0, std::max(near->x + near->w, d.x + d.w) - x0, std::max(near->y + near->h, d.y + d.h) - y0};
    }
    const double sx = body.w / theirs.w, sy = body.h / theirs.h;
    for (const auto& d : clusters) {
      const Box place{body.x + (d.x - theirs.x) * sx, body.y + (d.y - theirs.y) * sy, d.w * sx, d.h * sy};
      const bool known = std::any_of(places.begin(), places.end(), [&](const Box& p) {
        return std::abs((p.x + p.w / 2) - (place.x + place.w / 2)) < (p.w + place.w) / 2 &&
               std::abs((p.y + p.h / 2) - (place.y + place.h / 2)) < (p.h + place.h) / 2;
      });
      if (!known) places.push_back(place);
    }
  }
  return places;
}

// A soft glow behind a dot, or behind the place of one, so it is seen at a glance.
void Glow(cairo_t* cr, const Box& d) {
  const double r = std::hypot(d.w, d.h) / 2 + 16;
  cairo_pattern_t* glow =
      cairo_pattern_create_radial(d.x + d.w / 2, d.y + d.h / 2, r * 0.3, d.x + d.w / 2, d.y + d.h / 2, r);
  cairo_pattern_add_color_stop_rgba(glow, 0, palette::kDotGlow.r, palette::kDotGlow.g, palette::kDotGlow.b,
                                    palette::kDotGlow.a);
  cairo_pattern_add_color_stop_rgba(glow, 1, palette::kDotGlow.r, palette::kDotGlow.g, palette::kDotGlow.b, 0);
  cairo_set_source(cr, glow);
  cairo_arc(cr, d.x + d.w / 2, d.y + d.h / 2, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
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
    for (const auto& d : dots) Glow(cr, d);
    // A letter with no dots shows, in the dots' colour, the empty places where its
    // look-alikes have theirs: "no dot here" is what tells it apart.
    if (dots.empty()) {
      for (const auto& p : MissingDots(text, output, box, BodyBox(mark))) {
        // Kept wholly on the card's face, where a bigger body leaves less room above it.
        const double r = std::max(p.w, p.h) / 2 + 5;
        const double cx = std::clamp(p.x + p.w / 2, box.x + r, box.x + box.w - r);
        const double cy = std::clamp(p.y + p.h / 2, box.y + r, box.y + box.h - r);
        Glow(cr, {cx - p.w / 2, cy - p.h / 2, p.w, p.h});
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        const double dash[] = {9, 6};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 5);
        SetColour(cr, palette::kDotLit);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
      }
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
  // The letters the game sets side by side, by name: one of a group is told from the
  // others by its dots, or by having none.
  static const std::vector<std::vector<std::string>> kGroups = {
      {"ba", "ta", "tsa", "nun", "ya"}, {"jim", "ha", "kho"}, {"dal", "dzal"},
      {"ro", "zai"},                    {"sin", "syin"},      {"shod", "dhod"},
      {"tho", "zho"},                   {"ain", "ghoin"},     {"fa", "qof"},
  };
  auto arabicOf = [&](const std::string& name) {
    for (const auto& row : spelling)
      if (row.set == "letter" && row.name == name) return row.arabic;
    return std::string();
  };
  for (const auto& [folder, recipe] : {std::pair{"LookAlike/letters/", "lookalike:letter"},
                                       std::pair{"LookAlike/dots/", "lookalike:dots"}}) {
    for (const auto& row : spelling) {
      if (row.set != "letter") continue;
      Output o;
      if (std::string(recipe) == "lookalike:dots")
        for (const auto& group : kGroups)
          if (std::find(group.begin(), group.end(), row.name) != group.end())
            for (const auto& other : group)
              if (other != row.name && !arabicOf(other).empty()) o.lookAlikes.push_back(arabicOf(other));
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
