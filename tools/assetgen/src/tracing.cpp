#include "tracing.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "draw.h"

namespace assetgen {

namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, '\t')) out.push_back(cell);
  return out;
}

bool ParseInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 6) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// "x,y x,y ..." with each value from 0 to 1000.
bool ParsePoints(const std::string& s, std::vector<GuidePoint>& out) {
  std::istringstream in(s);
  std::string pair;
  while (in >> pair) {
    auto comma = pair.find(',');
    GuidePoint p;
    if (comma == std::string::npos || !ParseInt(pair.substr(0, comma), p.x) ||
        !ParseInt(pair.substr(comma + 1), p.y) || p.x > 1000 || p.y > 1000)
      return false;
    out.push_back(p);
  }
  return !out.empty();
}

std::string PointsText(const std::vector<GuidePoint>& points) {
  std::string s;
  for (const auto& p : points) {
    if (!s.empty()) s += ' ';
    s += std::to_string(p.x) + ',' + std::to_string(p.y);
  }
  return s;
}

struct GuideRecipe {
  int number = 0;
  std::vector<GuidePoint> points;
};

// The output's text holds "<Arabic>|<stroke number>|<points>", so the guide's inputs
// change with its points.
GuideRecipe ReadGuideRecipe(const std::string& text) {
  GuideRecipe r;
  auto a = text.find('|');
  auto b = text.find('|', a + 1);
  if (a == std::string::npos || b == std::string::npos || !ParseInt(text.substr(a + 1, b - a - 1), r.number) ||
      !ParsePoints(text.substr(b + 1), r.points))
    throw std::runtime_error("a tracing guide without its points: " + text);
  return r;
}

struct Pt {
  double x, y;
};

// Evenly spaced places along the polyline, each with the direction of travel there.
struct Place {
  Pt at;
  Pt dir;
};
std::vector<Place> Walk(const std::vector<Pt>& line, double step, double from) {
  std::vector<Place> out;
  double next = from;
  double done = 0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    double dx = line[i].x - line[i - 1].x, dy = line[i].y - line[i - 1].y;
    double len = std::hypot(dx, dy);
    if (len <= 0) continue;
    while (next <= done + len) {
      double t = (next - done) / len;
      out.push_back({{line[i - 1].x + dx * t, line[i - 1].y + dy * t}, {dx / len, dy / len}});
      next += step;
    }
    done += len;
  }
  return out;
}

void Disc(cairo_t* cr, Pt c, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x, c.y, r, 0, 2 * M_PI);
}

// Dotted guide, a direction arrow a little way in, and the numbered start dot on top.
void DrawGuide(TextRenderer& text, cairo_t* cr, const GuideRecipe& guide, int size, bool now) {
  const double s = size / 1000.0;
  std::vector<Pt> line;
  for (const auto& p : guide.points) line.push_back({p.x * s, p.y * s});
  const Rgba dots = now ? palette::kOrange : palette::kGrey;
  const Rgba badge = now ? palette::kOrange : palette::kGrey;
  const double dotR = size * (now ? 0.0125 : 0.0095);
  const double badgeR = size * 0.036;

  if (line.size() == 1) {
    // A dot of the letter: a dotted ring round it.
    SetColour(cr, dots);
    const double ring = size * 0.05;
    for (int k = 0; k < 12; ++k) {
      double a = k * M_PI / 6;
      Disc(cr, {line[0].x + ring * std::cos(a), line[0].y + ring * std::sin(a)}, dotR * 0.8);
    }
    cairo_fill(cr);
  } else {
    SetColour(cr, dots);
    for (const auto& place : Walk(line, size * 0.032, badgeR * 1.6)) Disc(cr, place.at, dotR);
    cairo_fill(cr);
    // The arrow: where the line leaves the start dot, pointing the way to go.
    auto along = Walk(line, size, badgeR * 2.6);
    if (!along.empty()) {
      const Place& p = along.front();
      const double len = size * 0.05, half = size * 0.03;
      Pt tip{p.at.x + p.dir.x * len * 0.5, p.at.y + p.dir.y * len * 0.5};
      Pt back{p.at.x - p.dir.x * len * 0.5, p.at.y - p.dir.y * len * 0.5};
      Pt side{-p.dir.y * half, p.dir.x * half};
      cairo_move_to(cr, tip.x, tip.y);
      cairo_line_to(cr, back.x + side.x, back.y + side.y);
      cairo_line_to(cr, back.x - side.x, back.y - side.y);
      cairo_close_path(cr);
      SetColour(cr, now ? palette::kRed : palette::kGrey);
      cairo_fill(cr);
    }
  }
  // The start dot with the stroke's number.
  Disc(cr, line[0], badgeR);
  SetColour(cr, palette::kWhite);
  cairo_set_line_width(cr, size * 0.008);
  cairo_stroke_preserve(cr);
  SetColour(cr, badge);
  cairo_fill(cr);
  TextStyle number;
  number.family = kLatinFamily;
  number.bold = true;
  number.px = badgeR * 1.5;
  number.colour = palette::kWhite;
  const double box = badgeR * 1.3;
  text.DrawFitted(cr, std::to_string(guide.number), number, {line[0].x - box / 2, line[0].y - box / 2, box, box});
}

}  // namespace

StrokeGuides LoadStrokeGuides(const std::string& file, const std::vector<SpellingRow>& spelling) {
  StrokeGuides guides;
  // A data folder without guides (a small table under test) makes no tracing pictures;
  // the store's own test asks for every letter's.
  if (!std::filesystem::exists(file)) return guides;
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file);
  std::set<std::string> letters;
  for (const auto& row : spelling)
    if (row.set == "letter") letters.insert(row.name);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    throw std::runtime_error(file + ":" + std::to_string(number) + ": " + why);
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    auto cells = SplitTabs(line);
    if (cells.size() != 3) fail("expected letter, stroke number and points, separated by tabs");
    if (!letters.count(cells[0])) fail("no letter named \"" + cells[0] + "\" in the spelling table");
    auto& strokes = guides[cells[0]];
    int n = 0;
    if (!ParseInt(cells[1], n) || n != static_cast<int>(strokes.size()) + 1)
      fail("stroke " + cells[1] + " of " + cells[0] + " out of order (expected " +
           std::to_string(strokes.size() + 1) + ")");
    StrokeGuide g;
    g.line = number;
    if (!ParsePoints(cells[2], g.points)) fail("points are x,y pairs from 0 to 1000, separated by spaces");
    strokes.push_back(std::move(g));
  }
  for (const auto& name : letters)
    if (!guides.count(name)) throw std::runtime_error(file + ": the letter " + name + " has no strokes");
  return guides;
}

void AddTracingOutputs(std::vector<Output>& plan, const std::vector<SpellingRow>& spelling,
                       const StrokeGuides& guides) {
  for (const auto& row : spelling) {
    if (row.set != "letter" || !guides.count(row.name)) continue;
    Output o;
    o.path = "Tracing/letters/" + row.name;
    o.recipe = "trace:letter";
    o.text = row.arabic;
    o.width = o.height = kTracingSize;
    o.sheet = "tracing";
    o.section = "Tracing/letters/";
    o.display = row.display;
    plan.push_back(o);
  }
  const std::pair<const char*, const char*> kinds[] = {{"Tracing/guides/", "trace:guide"},
                                                       {"Tracing/guides_now/", "trace:now"}};
  for (const auto& [folder, recipe] : kinds) {
    for (const auto& row : spelling) {
      if (row.set != "letter") continue;
      auto it = guides.find(row.name);
      if (it == guides.end()) continue;
      for (std::size_t k = 0; k < it->second.size(); ++k) {
        Output o;
        o.path = std::string(folder) + row.name + "_" + std::to_string(k + 1);
        o.recipe = recipe;
        o.text = row.arabic + "|" + std::to_string(k + 1) + "|" + PointsText(it->second[k].points);
        o.width = o.height = kTracingSize;
        o.sheet = "tracing";
        o.section = folder;
        o.display = row.display;
        plan.push_back(o);
      }
    }
  }
}

void DrawTracingLetter(TextRenderer& text, cairo_t* cr, const std::string& arabic, int size) {
  TextStyle style;
  style.family = kArabicFamily;
  style.bold = true;
  style.colour = palette::kTracingFill;
  style.outline = size * 0.014;
  style.outlineColour = palette::kTracingRim;
  // Measured from the pixels of a trial drawing (the font's own ink boxes leave room
  // around some letters), then set so the letter fills the square as far as its longer
  // side allows: the biggest target for a finger.
  const double trial = size * 0.5;
  style.px = trial;
  Canvas scratch(size * 2, size * 2);
  const double origin = size * 0.25;
  text.DrawAt(*scratch, arabic, style, origin, origin);
  cairo_surface_flush(scratch.surface.get());
  const unsigned char* data = cairo_image_surface_get_data(scratch.surface.get());
  const int stride = cairo_image_surface_get_stride(scratch.surface.get());
  int x0 = scratch.width, y0 = scratch.height, x1 = -1, y1 = -1;
  for (int y = 0; y < scratch.height; ++y)
    for (int x = 0; x < scratch.width; ++x)
      if (data[y * stride + x * 4 + 3] > 0) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < 0) throw std::runtime_error("the letter " + arabic + " draws no ink");
  const double margin = size * 0.08, room = size - 2 * margin;
  const double w = x1 - x0 + 1, h = y1 - y0 + 1;
  const double f = std::min(room / w, room / h);
  style.px = trial * f;
  const double x = size / 2.0 - (x0 - origin + w / 2) * f;
  const double y = size / 2.0 - (y0 - origin + h / 2) * f;
  text.DrawAt(cr, arabic, style, x, y);
}

bool RenderTracing(TextRenderer& text, const Output& output, const std::string& file) {
  if (output.recipe.rfind("trace:", 0) != 0) return false;
  Canvas canvas(output.width, output.height);
  if (output.recipe == "trace:letter") {
    DrawTracingLetter(text, *canvas, output.text, output.width);
  } else if (output.recipe == "trace:guide" || output.recipe == "trace:now") {
    DrawGuide(text, *canvas, ReadGuideRecipe(output.text), output.width, output.recipe == "trace:now");
  } else {
    throw std::runtime_error("unknown tracing recipe " + output.recipe);
  }
  WritePng(canvas.surface.get(), file);
  return true;
}

}  // namespace assetgen
