#include "card.h"

#include <map>

#include "draw.h"
#include "spelling.h"

namespace assetgen {

namespace {

// Clear space around every mark, in pixels of a 256-high card: about a pixel still where
// the app shows the card at a third of its size.
constexpr double kMarkGap = 4.0;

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
  // thin out first when the picture is shown small. The letters are bold enough, and a
  // stroke on them would close the gap between the two dots of ت or ي.
  style.outline = style.px * 0.018;
  style.outlineColour = style.colour;
  style.outlineMarksOnly = true;
  // Kasrah under the letter also when it carries shadda (رَبِّ), as primers print it.
  style.features = "cv62=1";
  // Every mark its own shape, clear of the hamzah, shadda or letter it sits on.
  style.markGap = kMarkGap;
  // Words of low letters only are set a little larger, to fill their card like the rest.
  if (output.style == CardStyle::Word) style.minInkHeight = 0.6 * box.h;
  if (output.carrier) {
    // The carrier and its marks: the first letter with what follows it up to the next.
    auto s = DecodeUtf8(output.text);
    std::size_t end = 1;
    while (end < s.size() && s[end] >= 0x064B && s[end] <= 0x0670) ++end;
    style.quietUntil = static_cast<int>(EncodeUtf8(s.substr(0, end)).size());
    style.quietColour = palette::kQuietInk;
  }
  if (!output.sizeGroup.empty()) {
    // One size for the set, that of its largest card; measured once a process.
    static std::map<std::string, double> sizes;
    std::string key;
    for (const auto& t : output.sizeGroup) key += t + '\n';
    auto it = sizes.find(key);
    if (it == sizes.end()) {
      double px = style.px;
      for (const auto& t : output.sizeGroup) px = std::min(px, text.FitSize(t, style, box));
      it = sizes.emplace(key, px).first;
    }
    style.px = it->second;
    style.fixedSize = true;
  }
  text.DrawFitted(*canvas, output.text, style, box);
  WritePng(canvas.surface.get(), file);
}

}  // namespace assetgen
