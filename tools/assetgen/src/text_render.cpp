#include "text_render.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <functional>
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

// One closed outline of a glyph, flattened to a polygon, in the coordinates it is drawn at.
struct Contour {
  std::vector<std::pair<double, double>> points;
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  bool hole = false;  // inside another contour of the same glyph (the loop of dhammah)
  // The lowest and highest y of the polygon on the vertical line at x; false when the
  // line misses it.
  bool SpanAt(double x, double& top, double& bottom) const {
    bool any = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
      auto [ax, ay] = points[i];
      auto [bx, by] = points[(i + 1) % points.size()];
      if ((ax <= x && x < bx) || (bx <= x && x < ax)) {
        double y = ay + (by - ay) * (x - ax) / (bx - ax);
        top = any ? std::min(top, y) : y;
        bottom = any ? std::max(bottom, y) : y;
        any = true;
      }
    }
    return any;
  }
  void Shift(double dy) {
    for (auto& p : points) p.second += dy;
    y0 += dy;
    y1 += dy;
  }
};

// The contours of glyph k alone, with the layout at (x, y).
std::vector<Contour> ContoursOf(PangoLayout* layout, std::vector<GlyphRef>& glyphs, std::size_t k, double x, double y) {
  std::vector<PangoGlyph> saved(glyphs.size());
  for (std::size_t j = 0; j < glyphs.size(); ++j) {
    saved[j] = glyphs[j].info->glyph;
    if (j != k) glyphs[j].info->glyph = PANGO_GLYPH_EMPTY;
  }
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  cairo_set_tolerance(cr, 0.05);
  cairo_move_to(cr, x, y);
  pango_cairo_layout_path(cr, layout);
  cairo_path_t* path = cairo_copy_path_flat(cr);
  for (std::size_t j = 0; j < glyphs.size(); ++j) glyphs[j].info->glyph = saved[j];
  std::vector<Contour> out;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& d = path->data[i];
    if (d.header.type == CAIRO_PATH_MOVE_TO) out.emplace_back();
    if ((d.header.type == CAIRO_PATH_MOVE_TO || d.header.type == CAIRO_PATH_LINE_TO) && !out.empty()) {
      double px = path->data[i + 1].point.x, py = path->data[i + 1].point.y;
      Contour& c = out.back();
      c.points.push_back({px, py});
      c.x0 = std::min(c.x0, px);
      c.x1 = std::max(c.x1, px);
      c.y0 = std::min(c.y0, py);
      c.y1 = std::max(c.y1, py);
    }
  }
  cairo_path_destroy(path);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  std::erase_if(out, [](const Contour& c) { return c.points.size() < 3; });
  for (auto& c : out)
    for (const auto& o : out)
      if (&o != &c && o.x0 <= c.x0 && c.x1 <= o.x1 && o.y0 <= c.y0 && c.y1 <= o.y1) c.hole = true;
  return out;
}

// A mark of two strokes one above the other (fathatain, kasrotain) whose strokes, once
// thickened by `outline`, would stand closer than a stroke is thick: the two are moved
// apart, evenly, until they do not. Letters and marks of another shape are kept.
void SpreadStrokes(std::vector<Contour>& contours, double outline) {
  if (contours.size() != 2 || contours[0].hole || contours[1].hole) return;
  Contour* upper = &contours[0];
  Contour* lower = &contours[1];
  if (upper->y0 + upper->y1 > lower->y0 + lower->y1) std::swap(upper, lower);
  const double from = std::max(upper->x0, lower->x0), to = std::min(upper->x1, lower->x1);
  const double narrower = std::min(upper->x1 - upper->x0, lower->x1 - lower->x0);
  if (to - from < 0.5 * narrower) return;  // side by side, as the dots of ت
  double gap = 1e9, thickness = 0;
  int columns = 0;
  for (double x = from + 0.5; x < to; x += 1.0) {
    double ut, ub, lt, lb;
    if (!upper->SpanAt(x, ut, ub) || !lower->SpanAt(x, lt, lb)) continue;
    gap = std::min(gap, lt - ub);
    thickness = std::max({thickness, ub - ut, lb - lt});
    ++columns;
  }
  if (columns == 0) return;
  // A little over: the edge pixels that antialiasing half covers count as ink to the eye.
  const double missing = (thickness + outline) - (gap - outline) + 4.0;
  if (missing <= 0) return;
  upper->Shift(-missing / 2);
  lower->Shift(missing / 2);
}

void AddContours(cairo_t* cr, const std::vector<Contour>& contours, bool outerOnly) {
  for (const auto& c : contours) {
    if (outerOnly && c.hole) continue;
    cairo_move_to(cr, c.points[0].first, c.points[0].second);
    for (std::size_t i = 1; i < c.points.size(); ++i) cairo_line_to(cr, c.points[i].first, c.points[i].second);
    cairo_close_path(cr);
  }
}

// The marks as they are drawn: their own contours, tanwin strokes spread.
std::vector<Contour> MarkContours(PangoLayout* layout, std::vector<GlyphRef>& glyphs, std::size_t k,
                                  const TextStyle& style, double x, double y) {
  auto contours = ContoursOf(layout, glyphs, k, x, y);
  SpreadStrokes(contours, style.outline);
  return contours;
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

// Draws glyphs of the layout as the card draws them: letters filled (stroked too unless
// only marks are), marks from their own contours, stroked outside and filled. `wanted`
// picks the glyphs; `colour` gives each its colour.
void Trace(cairo_t* cr, PangoLayout* layout, std::vector<GlyphRef>& glyphs, const TextStyle& style, double x,
           double y, const std::function<bool(std::size_t)>& wanted, const std::function<Rgba(std::size_t)>& colour,
           const std::function<Rgba(std::size_t)>& outlineColour);

// The glyphs of `only` drawn as the card draws them (stroke and fill) on a w x h canvas
// with the layout at (x, y); every other glyph is left out for the time.
Coverage DrawOnly(PangoLayout* layout, std::vector<GlyphRef>& glyphs, const std::vector<std::size_t>& only,
                  const TextStyle& style, int w, int h, double x, double y) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(surface);
  Trace(cr, layout, glyphs, style, x, y,
        [&](std::size_t k) { return std::find(only.begin(), only.end(), k) != only.end(); },
        [](std::size_t) { return Rgba{}; }, [](std::size_t) { return Rgba{}; });
  cairo_destroy(cr);
  cairo_surface_flush(surface);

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
  // Adds a glyph's ink moved right by dx and down by dy pixels. Only its edge needs
  // stamping: the discs of the inside fall within those of the edge.
  void Add(const Coverage& c, int dy, int dx = 0) {
    if (c.x1 < c.x0) return;
    for (int y = c.y0; y <= c.y1; ++y) {
      for (int x = c.x0; x <= c.x1; ++x) {
        if (c.At(x, y) < kInk) continue;
        if (c.At(x - 1, y) >= kInk && c.At(x + 1, y) >= kInk && c.At(x, y - 1) >= kInk && c.At(x, y + 1) >= kInk) continue;
        for (auto [ox, oy] : disc_) {
          int u = x + dx + ox, v = y + dy + oy;
          if (u >= 0 && v >= 0 && u < w_ && v < h_) near_[std::size_t(v) * w_ + u] = 1;
        }
      }
    }
  }
  // Whether the glyph's ink, moved right by dx and down by dy pixels, comes too close.
  bool Touches(const Coverage& c, int dy, int dx = 0) const {
    if (c.x1 < c.x0) return false;
    for (int y = c.y0; y <= c.y1; ++y) {
      int v = y + dy;
      if (v < 0 || v >= h_) return true;
      for (int x = c.x0; x <= c.x1; ++x) {
        if (c.At(x, y) < kInk) continue;
        int u = x + dx;
        if (u < 0 || u >= w_ || near_[std::size_t(v) * w_ + u]) return true;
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
  std::vector<int> moved(glyphs.size(), 0), movedX(glyphs.size(), 0);
  for (std::size_t k : marks) {
    int dir = away(k), shift = 0, side = 0;
    if (placed.Touches(alone[k], 0)) {
      bool free = false;
      for (int s = 1; s <= reach && !free; ++s) {
        if (!placed.Touches(alone[k], dir * s)) {
          shift = dir * s;
          free = true;
        }
      }
      // Squeezed between its neighbours' stacks (كَأَنَّ): a little sideways as well, by
      // no more than half the reach, the least move first.
      for (int d = 1; d <= reach / 2 && !free; ++d)
        for (int s = 0; s <= reach && !free; ++s)
          for (int sx : {-d, d})
            if (!free && !placed.Touches(alone[k], dir * s, sx)) {
              shift = dir * s;
              side = sx;
              free = true;
            }
    }
    moved[k] = shift;
    movedX[k] = side;
    placed.Add(alone[k], shift, side);
    glyphs[k].info->geometry.y_offset += shift * PANGO_SCALE;
    glyphs[k].info->geometry.x_offset += side * PANGO_SCALE;
  }

  InkBox box{1e9, 1e9, -1e9, -1e9};
  for (std::size_t k = 0; k < glyphs.size(); ++k) {
    const Coverage& c = alone[k];
    if (c.x1 < c.x0) continue;
    box.x0 = std::min(box.x0, c.x0 + movedX[k] - ox);
    box.x1 = std::max(box.x1, c.x1 + 1 + movedX[k] - ox);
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

void SetSource(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void Trace(cairo_t* cr, PangoLayout* layout, std::vector<GlyphRef>& glyphs, const TextStyle& style, double x,
           double y, const std::function<bool(std::size_t)>& wanted, const std::function<Rgba(std::size_t)>& colour,
           const std::function<Rgba(std::size_t)>& outlineColour) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, style.outline);
  // Marks: the outline goes round their outer edge only, so the loop of a dhammah or a
  // sukun stays open; then the fill.
  std::vector<std::pair<std::size_t, std::vector<Contour>>> marks;
  for (std::size_t k = 0; k < glyphs.size(); ++k)
    if (glyphs[k].mark && wanted(k)) marks.push_back({k, MarkContours(layout, glyphs, k, style, x, y)});
  if (style.outline > 0) {
    for (const auto& [k, contours] : marks) {
      AddContours(cr, contours, true);
      SetSource(cr, outlineColour(k));
      cairo_stroke(cr);
    }
  }
  // Letters, one colour at a time, with every other glyph left out.
  std::vector<PangoGlyph> saved(glyphs.size());
  for (std::size_t k = 0; k < glyphs.size(); ++k) saved[k] = glyphs[k].info->glyph;
  std::vector<std::size_t> letters;
  for (std::size_t k = 0; k < glyphs.size(); ++k)
    if (!glyphs[k].mark && wanted(k)) letters.push_back(k);
  while (!letters.empty()) {
    const Rgba c = colour(letters.front());
    auto same = [&](std::size_t k) {
      Rgba o = colour(k);
      return o.r == c.r && o.g == c.g && o.b == c.b && o.a == c.a;
    };
    for (std::size_t k = 0; k < glyphs.size(); ++k)
      glyphs[k].info->glyph = std::find(letters.begin(), letters.end(), k) != letters.end() && same(k)
                                  ? saved[k]
                                  : PANGO_GLYPH_EMPTY;
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    if (!style.outlineMarksOnly && style.outline > 0) {
      SetSource(cr, outlineColour(letters.front()));
      cairo_stroke_preserve(cr);
    }
    SetSource(cr, c);
    cairo_fill(cr);
    std::erase_if(letters, same);
  }
  for (std::size_t k = 0; k < glyphs.size(); ++k) glyphs[k].info->glyph = saved[k];
  for (const auto& [k, contours] : marks) {
    AddContours(cr, contours, false);
    SetSource(cr, colour(k));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void Paint(cairo_t* cr, PangoLayout* layout, const TextStyle& style, double x, double y) {
  auto glyphs = GlyphsOf(layout);
  auto quiet = [&](std::size_t k) { return glyphs[k].cluster < style.quietUntil; };
  Trace(cr, layout, glyphs, style, x, y, [](std::size_t) { return true; },
        [&](std::size_t k) { return quiet(k) ? style.quietColour : style.colour; },
        [&](std::size_t k) { return quiet(k) ? style.quietColour : style.outlineColour; });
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

double TextRenderer::FitSize(const std::string& text, const TextStyle& style, Box box) {
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  TextStyle measured = style;
  measured.fixedSize = false;
  double px = DrawFitted(cr, text, measured, box);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return px;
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
    if (style.fixedSize) {
      break;
    } else if (fit < 1.0) {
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
