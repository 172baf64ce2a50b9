#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

// One stroke of a letter from its start to its end, in fractions of the tracing
// picture (x right, y down). A single point is a dot.
using StrokeLine = std::vector<hj::Vector2>;
using StrokeGuideTable = std::map<std::string, std::vector<StrokeLine>>;

// The asset pipeline's strokes.tsv, compiled in: the same points its guide pictures
// are drawn from.
extern const char* const kStrokeGuidesText;

// Reads the table's text; false with the line and the fault in `error`.
bool ParseStrokeGuides(std::string_view text, StrokeGuideTable& out, std::string& error);

// The strokes of a letter in writing order; empty for a letter without guides.
const std::vector<StrokeLine>& StrokeGuidesOf(const std::string& letter);
