#pragma once
#include <cairo.h>

#include <string>

#include "fonts.h"

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace assetgen {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB to a colour.
constexpr Rgba Hex(unsigned rgb, double a = 1.0) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
};

struct TextStyle {
  const char* family = kArabicFamily;
  bool bold = false;
  double px = 100;             // font size in pixels, before shrinking to fit
  Rgba colour;
  double outline = 0;          // stroke width drawn behind the fill, 0 for none
  Rgba outlineColour;
  bool outlineMarksOnly = false;   // stroke only the marks, not the letters and their dots
  const char* features = nullptr;  // OpenType features, e.g. "cv62=1"
  // When above 0: the least clear space, in pixels, between a vowel mark (or hamzah,
  // shadda ...) and any other ink. The stroke above closes the font's own narrow gaps
  // (fathah on hamzah, fathah on shadda), so marks that come closer are moved away from
  // their letter until they keep this distance.
  double markGap = 0;
  // When above 0: text whose ink is shorter than this, in pixels, is set larger (up to a
  // quarter above px) until it reaches it or fills the box, so a word of low letters only
  // (صَعَدَ) does not look lost on its card beside words with tall ones.
  double minInkHeight = 0;
  // Glyphs of the text's first quietUntil bytes (a carrier, as the alif-hamzah of أَبْ)
  // drawn in quietColour instead, stroke included, so the rest is what stands out.
  int quietUntil = 0;
  Rgba quietColour;
  // When true the text keeps px and is only centred, not shrunk: cards of one set share
  // the size that fits the set's largest item (see FitSize).
  bool fixedSize = false;
};

// Shaped text (pango over cairo) from a private font set holding only our fonts, so the
// pictures never depend on what else the machine has installed.
class TextRenderer {
 public:
  explicit TextRenderer(const Fonts& fonts);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Draws the text with its ink (stroke and moved marks included) centred in the box,
  // shrunk to fit it, grown only as far as minInkHeight asks. Returns the font size used.
  double DrawFitted(cairo_t* cr, const std::string& text, const TextStyle& style, Box box);
  // The font size DrawFitted would draw the text at in the box.
  double FitSize(const std::string& text, const TextStyle& style, Box box);
  // Draws the text with the top left of its logical box at (x, y); returns its width.
  double DrawAt(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double y);
  // Logical width of the text.
  double Width(const std::string& text, const TextStyle& style);

 private:
  PangoLayout* Make(const std::string& text, const TextStyle& style, double px);

  PangoFontMap* fontMap_ = nullptr;
  PangoContext* context_ = nullptr;
};

}  // namespace assetgen
