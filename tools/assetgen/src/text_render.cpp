#include "text_render.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace assetgen {

namespace {

struct LayoutDeleter {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

struct Extents {
  double x, y, w, h;
};

Extents InkOf(PangoLayout* layout) {
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  return {ink.x / double(PANGO_SCALE), ink.y / double(PANGO_SCALE), ink.width / double(PANGO_SCALE),
          ink.height / double(PANGO_SCALE)};
}

void Paint(cairo_t* cr, PangoLayout* layout, const TextStyle& style, double x, double y) {
  cairo_save(cr);
  cairo_move_to(cr, x, y);
  if (style.outline > 0) {
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, style.outline);
    const auto& o = style.outlineColour;
    cairo_set_source_rgba(cr, o.r, o.g, o.b, o.a);
    cairo_stroke(cr);
    cairo_move_to(cr, x, y);
  }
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
  return layout;
}

double TextRenderer::DrawFitted(cairo_t* cr, const std::string& text, const TextStyle& style, Box box) {
  double px = style.px;
  LayoutPtr layout(Make(text, style, px));
  Extents ink = InkOf(layout.get());
  double pad = style.outline;  // the stroke reaches beyond the ink
  double scale = std::min({1.0, box.w / (ink.w + 2 * pad), box.h / (ink.h + 2 * pad)});
  if (scale < 1.0) {
    px *= scale;
    layout.reset(Make(text, style, px));
    ink = InkOf(layout.get());
  }
  double x = box.x + (box.w - ink.w) / 2 - ink.x;
  double y = box.y + (box.h - ink.h) / 2 - ink.y;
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
