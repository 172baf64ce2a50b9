#include "text_render.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace assetgen {

namespace {

struct LayoutDeleter {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

struct Extents {
  double x, y, w, h;
};

// One glyph of a laid-out text, as pango holds it: changing its offsets moves it.
struct GlyphRef {
  PangoGlyphInfo* info;
  bool mark;    // placed on another glyph: no advance of its own
  int cluster;  // the characters it belongs to; a mark shares its letter's
};

std::vector<GlyphRef> GlyphsOf(PangoLayout* layout) {
  std::vector<GlyphRef> out;
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run(it);
    if (!run) continue;
    for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
      PangoGlyphInfo& g = run->glyphs->glyphs[i];
      if (g.glyph == PANGO_GLYPH_EMPTY) continue;
      out.push_back({&g, g.geometry.width == 0, run->item->offset + run->glyphs->log_clusters[i]});
    }
  } while (pango_layout_iter_next_run(it));
  pango_layout_iter_free(it);
  return out;
}

// Coverage of a picture, one byte a pixel, with the box of its inked pixels.
struct Coverage {
  int w = 0, h = 0;
  std::vector<unsigned char> a;
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
  unsigned char At(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0 : a[std::size_t(y) * w + x]; }
};

// Counts as ink for spacing: a quarter covered or more.
constexpr unsigned char kInk = 64;

void TracePath(cairo_t* cr, PangoLayout* layout, const TextStyle& style, double x, double y, bool stroke);

// The glyphs of `only` drawn as the card draws them (stroke and fill) on a w x h canvas
// with the layout at (x, y); every other glyph is left out for the time.
Coverage DrawOnly(PangoLayout* layout, std::vector<GlyphRef>& glyphs, const std::vector<std::size_t>& only,
                  const TextStyle& style, int w, int h, double x, double y) {
  std::vector<PangoGlyph> saved(glyphs.size());
  for (std::size_t k = 0; k < glyphs.size(); ++k) {
    saved[k] = glyphs[k].info->glyph;
    glyphs[k].info->glyph = PANGO_GLYPH_EMPTY;
  }
  bool stroke = !style.outlineMarksOnly;
  for (std::size_t k : only) {
    glyphs[k].info->glyph = saved[k];
    stroke = stroke || glyphs[k].mark;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(surface);
  TracePath(cr, layout, style, x, y, stroke);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  for (std::size_t k = 0; k < glyphs.size(); ++k) glyphs[k].info->glyph = saved[k];

  Coverage c;
  c.w = w;
  c.h = h;
  c.a.resize(std::size_t(w) * h);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  c.x0 = w;
  c.y0 = h;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      unsigned char v = data[std::size_t(j) * stride + i];
      c.a[std::size_t(j) * w + i] = v;
      if (v >= kInk) {
        c.x0 = std::min(c.x0, i);
        c.x1 = std::max(c.x1, i);
        c.y0 = std::min(c.y0, j);
        c.y1 = std::max(c.y1, j);
      }
    }
  }
  cairo_surface_destroy(surface);
  return c;
}

// Pixels within `radius` of ink placed so far.
class NearInk {
 public:
  NearInk(int w, int h, double radius) : w_(w), h_(h), near_(std::size_t(w) * h, 0) {
    int r = static_cast<int>(std::ceil(radius));
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        if (dx * dx + dy * dy <= radius * radius) disc_.push_back({dx, dy});
      }
    }
  }
  // Adds a glyph's ink moved down by dy pixels. Only its edge needs stamping: the discs of
  // the inside fall within those of the edge.
  void Add(const Coverage& c, int dy) {
    if (c.x1 < c.x0) return;
    for (int y = c.y0; y <= c.y1; ++y) {
      for (int x = c.x0; x <= c.x1; ++x) {
        if (c.At(x, y) < kInk) continue;
        if (c.At(x - 1, y) >= kInk && c.At(x + 1, y) >= kInk && c.At(x, y - 1) >= kInk && c.At(x, y + 1) >= kInk) continue;
        for (auto [ox, oy] : disc_) {
          int u = x + ox, v = y + dy + oy;
          if (u >= 0 && v >= 0 && u < w_ && v < h_) near_[std::size_t(v) * w_ + u] = 1;
        }
      }
    }
  }
  // Whether the glyph's ink, moved down by dy pixels, comes too close.
  bool Touches(const Coverage& c, int dy) const {
    if (c.x1 < c.x0) return false;
    for (int y = c.y0; y <= c.y1; ++y) {
      int v = y + dy;
      if (v < 0 || v >= h_) return true;
      for (int x = c.x0; x <= c.x1; ++x) {
        if (c.At(x, y) >= kInk && near_[std::size_t(v) * w_ + x]) return true;
      }
    }
    return false;
  }

 private:
  int w_, h_;
  std::vector<unsigned char> near_;
  std::vector<std::pair<int, int>> disc_;
};

struct InkBox {
  double x0, y0, x1, y1;  // layout coordinates
};

// Moves marks that come closer than style.markGap to other ink away from their letter,
// nearest marks first, a pixel at a time (at most a tenth of the font size; a mark that
// cannot be freed in that reach stays where the font put it). Returns the box of the ink
// as it will be drawn.
InkBox SeparateMarks(PangoLayout* layout, const TextStyle& style, double px, const Extents& ink) {
  auto glyphs = GlyphsOf(layout);
  const int reach = static_cast<int>(std::ceil(px * 0.1));
  const double margin = style.outline + style.markGap + reach + 4;
  const int w = static_cast<int>(std::ceil(ink.w + 2 * margin)), h = static_cast<int>(std::ceil(ink.h + 2 * margin));
  const double ox = margin - ink.x, oy = margin - ink.y;

  std::vector<Coverage> alone(glyphs.size());
  std::vector<std::size_t> marks;
  std::map<int, std::size_t> letterOf;  // cluster: its base glyph
  for (std::size_t k = 0; k < glyphs.size(); ++k) {
    alone[k] = DrawOnly(layout, glyphs, {k}, style, w, h, ox, oy);
    if (glyphs[k].mark) {
      marks.push_back(k);
    } else {
      letterOf.emplace(glyphs[k].cluster, k);
    }
  }
  auto middle = [&](std::size_t k) { return (alone[k].y0 + alone[k].y1) / 2.0; };
  // Up for a mark above its letter, down for one below.
  auto away = [&](std::size_t k) {
    auto letter = letterOf.find(glyphs[k].cluster);
    double from = letter != letterOf.end() ? middle(letter->second) : oy - px * 0.25;
    return middle(k) < from ? -1 : 1;
  };
  auto distance = [&](std::size_t k) {
    auto letter = letterOf.find(glyphs[k].cluster);
    return letter != letterOf.end() ? std::abs(middle(k) - middle(letter->second)) : 0.0;
  };
  std::stable_sort(marks.begin(), marks.end(), [&](std::size_t a, std::size_t b) { return distance(a) < distance(b); });

  NearInk placed(w, h, style.markGap);
  for (std::size_t k = 0; k < glyphs.size(); ++k) {
    if (!glyphs[k].mark) placed.Add(alone[k], 0);
  }
  std::vector<int> moved(glyphs.size(), 0);
  for (std::size_t k : marks) {
    int dir = away(k), shift = 0;
    if (placed.Touches(alone[k], 0)) {
      for (int s = 1; s <= reach; ++s) {
        if (!placed.Touches(alone[k], dir * s)) {
          shift = dir * s;
          break;
        }
      }
    }
    moved[k] = shift;
    placed.Add(alone[k], shift);
    glyphs[k].info->geometry.y_offset += shift * PANGO_SCALE;
  }

  InkBox box{1e9, 1e9, -1e9, -1e9};
  for (std::size_t k = 0; k < glyphs.size(); ++k) {
    const Coverage& c = alone[k];
    if (c.x1 < c.x0) continue;
    box.x0 = std::min(box.x0, c.x0 - ox);
    box.x1 = std::max(box.x1, c.x1 + 1 - ox);
    box.y0 = std::min(box.y0, c.y0 + moved[k] - oy);
    box.y1 = std::max(box.y1, c.y1 + 1 + moved[k] - oy);
  }
  if (box.x1 < box.x0) box = {ink.x, ink.y, ink.x + ink.w, ink.y + ink.h};
  return box;
}

Extents InkOf(PangoLayout* layout) {
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  return {ink.x / double(PANGO_SCALE), ink.y / double(PANGO_SCALE), ink.width / double(PANGO_SCALE),
          ink.height / double(PANGO_SCALE)};
}

// The stroke and fill of the text as one coverage, for measuring.
void TracePath(cairo_t* cr, PangoLayout* layout, const TextStyle& style, double x, double y, bool stroke) {
  cairo_move_to(cr, x, y);
  pango_cairo_layout_path(cr, layout);
  if (stroke && style.outline > 0) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, style.outline);
    cairo_stroke_preserve(cr);
  }
  cairo_fill(cr);
}

void Paint(cairo_t* cr, PangoLayout* layout, const TextStyle& style, double x, double y) {
  cairo_save(cr);
  if (style.outline > 0) {
    // Only the marks' outlines when asked: the letters are left out of the path for it.
    std::vector<GlyphRef> glyphs;
    std::vector<PangoGlyph> saved;
    if (style.outlineMarksOnly) {
      glyphs = GlyphsOf(layout);
      for (auto& g : glyphs) {
        saved.push_back(g.info->glyph);
        if (!g.mark) g.info->glyph = PANGO_GLYPH_EMPTY;
      }
    }
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    for (std::size_t k = 0; k < saved.size(); ++k) glyphs[k].info->glyph = saved[k];
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, style.outline);
    const auto& o = style.outlineColour;
    cairo_set_source_rgba(cr, o.r, o.g, o.b, o.a);
    cairo_stroke(cr);
  }
  cairo_move_to(cr, x, y);
  const auto& c = style.colour;
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
}

}  // namespace

TextRenderer::TextRenderer(const Fonts& fonts) {
  FcConfig* config = FcConfigCreate();
  for (const auto* file : {&fonts.arabic, &fonts.latin, &fonts.latinBold}) {
    if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file->c_str()))) {
      FcConfigDestroy(config);
      throw std::runtime_error("cannot load the font file " + *file);
    }
  }
  fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (!fontMap_) {
    FcConfigDestroy(config);
    throw std::runtime_error("pango has no FreeType font map");
  }
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config);
  FcConfigDestroy(config);  // the font map holds its own reference
  context_ = pango_font_map_create_context(fontMap_);
  // Unhinted outlines and fractional positions: the same shapes at every size, and the
  // same bytes on every run.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_, FALSE);
}

TextRenderer::~TextRenderer() {
  if (context_) g_object_unref(context_);
  if (fontMap_) g_object_unref(fontMap_);
}

PangoLayout* TextRenderer::Make(const std::string& text, const TextStyle& style, double px) {
  PangoLayout* layout = pango_layout_new(context_);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, style.family);
  pango_font_description_set_weight(desc, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(desc, px * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  pango_layout_set_text(layout, text.c_str(), -1);
  if (style.features) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_features_new(style.features));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  return layout;
}

double TextRenderer::DrawFitted(cairo_t* cr, const std::string& text, const TextStyle& style, Box box) {
  const double pad = style.outline;  // the stroke reaches beyond the ink
  const double largest = style.minInkHeight > 0 ? style.px * 1.25 : style.px;
  double px = style.px;
  LayoutPtr layout;
  InkBox drawn{};
  // Moved marks change the ink's size, so size, place and measure until it fits.
  for (int attempt = 0;; ++attempt) {
    layout.reset(Make(text, style, px));
    Extents ink = InkOf(layout.get());
    drawn = style.markGap > 0 ? SeparateMarks(layout.get(), style, px, ink)
                              : InkBox{ink.x - pad, ink.y - pad, ink.x + ink.w + pad, ink.y + ink.h + pad};
    double w = drawn.x1 - drawn.x0, h = drawn.y1 - drawn.y0;
    double fit = std::min(box.w / w, box.h / h);
    double change = 1.0;
    if (fit < 1.0) {
      change = fit * 0.995;
    } else if (h < style.minInkHeight && px < largest) {
      change = std::min({fit, style.minInkHeight / h, largest / px});
    }
    if (std::abs(change - 1.0) < 0.002 || attempt == 5) break;
    px *= change;
  }
  double x = box.x + (box.w - (drawn.x1 - drawn.x0)) / 2 - drawn.x0;
  double y = box.y + (box.h - (drawn.y1 - drawn.y0)) / 2 - drawn.y0;
  Paint(cr, layout.get(), style, x, y);
  return px;
}

double TextRenderer::DrawAt(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double y) {
  LayoutPtr layout(Make(text, style, style.px));
  Paint(cr, layout.get(), style, x, y);
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  return logical.width / double(PANGO_SCALE);
}

double TextRenderer::Width(const std::string& text, const TextStyle& style) {
  LayoutPtr layout(Make(text, style, style.px));
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  return logical.width / double(PANGO_SCALE);
}

}  // namespace assetgen
