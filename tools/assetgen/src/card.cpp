#include "card.h"

#include "draw.h"

namespace assetgen {

namespace {

// Starting font sizes, chosen so that a lone letter fills most of the card and a word
// keeps the same stroke weight as its neighbours unless it is too long.
double StartSize(CardStyle style) {
  switch (style) {
    case CardStyle::Glyph: return 220;
    case CardStyle::Word: return 150;
    case CardStyle::Phrase: return 130;
  }
  return 100;
}

}  // namespace

void RenderCard(TextRenderer& text, const Output& output, const std::string& file) {
  Canvas canvas(output.width, output.height);
  Box box = DrawCard(*canvas, output.width, output.height);
  TextStyle style;
  style.family = kArabicFamily;
  style.bold = true;
  style.px = StartSize(output.style);
  style.colour = output.variant == 0 ? palette::kInk : palette::kHighlight;
  // A thin stroke in the ink itself thickens the small vowel marks, which otherwise
  // thin out first when the picture is shown small.
  style.outline = style.px * 0.018;
  style.outlineColour = style.colour;
  text.DrawFitted(*canvas, output.text, style, box);
  WritePng(canvas.surface.get(), file);
}

}  // namespace assetgen
