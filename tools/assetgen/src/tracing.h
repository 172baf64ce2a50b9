#pragma once
#include <map>
#include <string>
#include <vector>

#include "plan.h"
#include "spelling.h"
#include "text_render.h"

namespace assetgen {

// A point of a stroke guide, in thousandths of the tracing picture's width and height
// (x right, y down).
struct GuidePoint {
  int x = 0, y = 0;
};

// One stroke of a letter as a teacher writes it: the polyline from its start to its end.
// A single point is a dot.
struct StrokeGuide {
  std::vector<GuidePoint> points;
  int line = 0;
};

// Letter name to its strokes in writing order.
using StrokeGuides = std::map<std::string, std::vector<StrokeGuide>>;

// Reads data/strokes.tsv: `letter <TAB> stroke number <TAB> x,y x,y ...`, the strokes of
// a letter numbered 1, 2, ... in order. Throws naming the file and line of a bad row, and
// for a letter of the table without strokes. No file gives no guides.
StrokeGuides LoadStrokeGuides(const std::string& file, const std::vector<SpellingRow>& spelling);

// The tracing pictures: for every letter its outline (Tracing/letters/<name>), and for
// every stroke its guide, waiting (Tracing/guides/<name>_<n>) and to be traced now
// (Tracing/guides_now/<name>_<n>).
void AddTracingOutputs(std::vector<Output>& plan, const std::vector<SpellingRow>& spelling,
                       const StrokeGuides& guides);

// Side of the square tracing pictures, in pixels.
inline constexpr int kTracingSize = 512;

// Draws a tracing picture; false when the recipe is not one of these.
bool RenderTracing(TextRenderer& text, const Output& output, const std::string& file);

// The letter's outline as the tracing page shows it, drawn into a canvas the size of
// the output: the glyph filled in kTracingFill with a darker rim around it.
void DrawTracingLetter(TextRenderer& text, cairo_t* cr, const std::string& arabic, int size);

namespace palette {
inline constexpr Rgba kTracingFill = Hex(0xDCE8F5);
inline constexpr Rgba kTracingRim = Hex(0x9DB3CC);
}  // namespace palette

}  // namespace assetgen
