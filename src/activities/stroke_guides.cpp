#include "activities/stroke_guides.h"

#include "core/text_fields.h"

using TextFields::ReadInt;
using TextFields::Split;

bool ParseStrokeGuides(std::string_view text, StrokeGuideTable& out, std::string& error) {
  out.clear();
  int number = 0;
  for (std::string_view line : Split(text, '\n')) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      out.clear();
      return false;
    };
    auto cells = Split(line, '\t');
    if (cells.size() != 3 || cells[0].empty()) return fail("expected letter, stroke number and points");
    auto& strokes = out[std::string(cells[0])];
    int n = 0;
    if (!ReadInt(cells[1], n) || n != static_cast<int>(strokes.size()) + 1) return fail("stroke out of order");
    StrokeLine stroke;
    for (std::string_view pair : Split(cells[2], ' ')) {
      if (pair.empty()) continue;
      auto xy = Split(pair, ',');
      int x = 0, y = 0;
      if (xy.size() != 2 || !ReadInt(xy[0], x) || !ReadInt(xy[1], y) || x < 0 || y < 0 || x > 1000 || y > 1000)
        return fail("a point is x,y from 0 to 1000");
      stroke.push_back({x / 1000.0f, y / 1000.0f});
    }
    if (stroke.empty()) return fail("a stroke without points");
    strokes.push_back(std::move(stroke));
  }
  return true;
}

const std::vector<StrokeLine>& StrokeGuidesOf(const std::string& letter) {
  static const StrokeGuideTable table = [] {
    StrokeGuideTable t;
    std::string error;
    ParseStrokeGuides(kStrokeGuidesText, t, error);  // its test keeps the bundled table readable
    return t;
  }();
  static const std::vector<StrokeLine> none;
  auto it = table.find(letter);
  return it == table.end() ? none : it->second;
}
