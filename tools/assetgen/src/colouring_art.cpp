#include "colouring_art.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include "draw.h"
#include "fonts.h"

namespace assetgen {

namespace {

const Rgba kLine = Hex(0x000000);
constexpr double kLineWidth = 7;

void Circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

void Ellipse(cairo_t* cr, double x, double y, double rx, double ry, double turn = 0) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, turn);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

void Line(cairo_t* cr, double width = kLineWidth) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColour(cr, kLine);
  cairo_stroke(cr);
}

void StarPath(cairo_t* cr, double x, double y, double outer, double inner, int points) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * points; ++i) {
    const double r = i % 2 == 0 ? outer : inner, a = -M_PI / 2 + i * M_PI / points;
    if (i == 0) {
      cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    } else {
      cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
  }
  cairo_close_path(cr);
}

// The pictures, each around (x, y) within about 120 pixels of it: closed
// shapes only, so every part fills on its own.
void Apple(cairo_t* cr, double x, double y) {
  cairo_move_to(cr, x, y - 62);
  cairo_curve_to(cr, x + 40, y - 98, x + 118, y - 70, x + 100, y + 10);
  cairo_curve_to(cr, x + 90, y + 70, x + 40, y + 104, x, y + 86);
  cairo_curve_to(cr, x - 40, y + 104, x - 90, y + 70, x - 100, y + 10);
  cairo_curve_to(cr, x - 118, y - 70, x - 40, y - 98, x, y - 62);
  cairo_close_path(cr);
  Line(cr);
  cairo_move_to(cr, x, y - 62);
  cairo_curve_to(cr, x - 4, y - 86, x + 2, y - 104, x + 12, y - 116);
  Line(cr);
  Ellipse(cr, x + 40, y - 96, 30, 13, -0.5);
  Line(cr);
}

void Sun(cairo_t* cr, double x, double y) {
  Circle(cr, x, y, 58);
  Line(cr);
  for (int i = 0; i < 12; ++i) {
    const double a = i * M_PI / 6, b = a + M_PI / 18, c = a - M_PI / 18;
    cairo_move_to(cr, x + 72 * std::cos(b), y + 72 * std::sin(b));
    cairo_line_to(cr, x + 112 * std::cos(a), y + 112 * std::sin(a));
    cairo_line_to(cr, x + 72 * std::cos(c), y + 72 * std::sin(c));
    cairo_close_path(cr);
    Line(cr, 5);
  }
}

void Moon(cairo_t* cr, double x, double y) {
  // A crescent: the outer arc, then the inner one back.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x - 10, y, 96, M_PI * 0.3, M_PI * 1.7);
  cairo_arc_negative(cr, x + 30, y - 6, 78, M_PI * 1.42, M_PI * 0.58);
  cairo_close_path(cr);
  Line(cr);
  StarPath(cr, x + 72, y - 50, 30, 13, 5);
  Line(cr, 5);
  StarPath(cr, x + 82, y + 56, 20, 9, 5);
  Line(cr, 5);
}

void Fish(cairo_t* cr, double x, double y) {
  Ellipse(cr, x - 14, y, 84, 54);
  Line(cr);
  cairo_move_to(cr, x + 64, y);
  cairo_line_to(cr, x + 116, y - 46);
  cairo_line_to(cr, x + 116, y + 46);
  cairo_close_path(cr);
  Line(cr);
  Circle(cr, x - 56, y - 12, 11);
  Line(cr, 5);
  cairo_move_to(cr, x - 10, y - 50);
  cairo_curve_to(cr, x + 10, y - 20, x + 10, y + 20, x - 10, y + 50);
  Line(cr, 5);
}

void BigStar(cairo_t* cr, double x, double y) {
  StarPath(cr, x, y + 6, 112, 48, 5);
  Line(cr);
  Circle(cr, x - 18, y - 2, 8);
  Circle(cr, x + 18, y - 2, 8);
  Line(cr, 5);
  cairo_move_to(cr, x - 16, y + 26);
  cairo_curve_to(cr, x - 6, y + 38, x + 6, y + 38, x + 16, y + 26);
  Line(cr, 5);
}

void Flower(cairo_t* cr, double x, double y) {
  cairo_move_to(cr, x, y + 24);
  cairo_line_to(cr, x, y + 118);
  Line(cr);
  Ellipse(cr, x + 30, y + 84, 26, 11, -0.6);
  Line(cr, 5);
  for (int i = 0; i < 6; ++i) {
    const double a = i * M_PI / 3;
    Ellipse(cr, x + 46 * std::cos(a), y - 20 + 46 * std::sin(a), 34, 22, a);
    Line(cr, 5);
  }
  // The heart of the flower drawn over the petals' inner ends, white, so it is one region.
  Circle(cr, x, y - 20, 28);
  SetColour(cr, palette::kWhite);
  cairo_fill_preserve(cr);
  Line(cr);
}

const std::map<std::string, std::function<void(cairo_t*, double, double)>>& Pictures() {
  static const std::map<std::string, std::function<void(cairo_t*, double, double)>> pictures = {
      {"apple", Apple}, {"sun", Sun}, {"moon", Moon}, {"fish", Fish}, {"star", BigStar}, {"flower", Flower}};
  return pictures;
}

void Page(TextRenderer& text, cairo_t* cr, const ColouringPage& page) {
  cairo_rectangle(cr, 0, 0, 512, 512);
  SetColour(cr, palette::kWhite);
  cairo_fill(cr);
  // Letters as outlines: a black stroke behind a white fill, so the inside
  // of each stroke of the letter is a region to colour.
  TextStyle style;
  style.family = kArabicFamily;
  style.px = 300;
  style.colour = palette::kWhite;
  style.outline = 14;
  style.outlineColour = kLine;
  text.DrawFitted(cr, page.letter, style, {16, 8, 250, 290});
  style.px = 170;
  text.DrawFitted(cr, page.word, style, {20, 300, 472, 200});
  Pictures().at(page.picture)(cr, 384, 150);
}

void Brush(cairo_t* cr, const Rgba&) {
  cairo_save(cr);
  cairo_rotate(cr, M_PI / 4);
  RoundedRect(cr, -9, -56, 18, 62, 6);
  SetColour(cr, palette::kWhite);
  cairo_fill(cr);
  cairo_move_to(cr, -14, 8);
  cairo_line_to(cr, 14, 8);
  cairo_curve_to(cr, 16, 30, 8, 48, 0, 58);
  cairo_curve_to(cr, -8, 48, -16, 30, -14, 8);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Bucket(cairo_t* cr, const Rgba&) {
  SetColour(cr, palette::kWhite);
  cairo_move_to(cr, -40, -22);
  cairo_line_to(cr, 30, -22);
  cairo_line_to(cr, 22, 46);
  cairo_line_to(cr, -32, 46);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, -5, -22, 32, M_PI, 2 * M_PI);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  // The paint pouring from its lip.
  cairo_move_to(cr, 30, -22);
  cairo_curve_to(cr, 52, -18, 50, 10, 46, 30);
  cairo_curve_to(cr, 44, 44, 56, 44, 54, 30);
  cairo_curve_to(cr, 52, 10, 54, -18, 30, -30);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void UndoArrow(cairo_t* cr, const Rgba&) {
  SetColour(cr, palette::kWhite);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 4, 6, 40, M_PI * 1.1, M_PI * 2.6);
  cairo_set_line_width(cr, 16);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  const double a = M_PI * 1.1, hx = 4 + 40 * std::cos(a), hy = 6 + 40 * std::sin(a);
  cairo_move_to(cr, hx - 30, hy - 8);
  cairo_line_to(cr, hx + 14, hy - 28);
  cairo_line_to(cr, hx + 8, hy + 22);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void Trash(cairo_t* cr, const Rgba&) {
  SetColour(cr, palette::kWhite);
  RoundedRect(cr, -30, -24, 60, 72, 8);
  cairo_fill(cr);
  RoundedRect(cr, -40, -40, 80, 12, 5);
  cairo_fill(cr);
  RoundedRect(cr, -12, -50, 24, 12, 4);
  cairo_fill(cr);
}

void SwatchRing(cairo_t* cr) {
  Circle(cr, 64, 64, 58);
  cairo_set_line_width(cr, 10);
  SetColour(cr, palette::kOutline);
  cairo_stroke(cr);
  Circle(cr, 64, 64, 58);
  cairo_set_line_width(cr, 4);
  SetColour(cr, palette::kSun);
  cairo_stroke(cr);
}

}  // namespace

const std::vector<ColouringPage>& ColouringPages() {
  static const std::vector<ColouringPage> pages = {
      {"page_ta", "ت", "تُفَّاحَة", "apel", "apple"},     {"page_syin", "ش", "شَمْس", "matahari", "sun"},
      {"page_qof", "ق", "قَمَر", "bulan", "moon"},        {"page_sin", "س", "سَمَكَة", "ikan", "fish"},
      {"page_nun", "ن", "نَجْمَة", "bintang", "star"},    {"page_wawu", "و", "وَرْدَة", "bunga mawar", "flower"},
  };
  return pages;
}

std::vector<ArtItem> ColouringArtList() {
  std::vector<ArtItem> items = {
      {"UI/btn_brush", "colouring:btn_brush", 256, 256, "drawn: brush tool button, a paintbrush on orange"},
      {"UI/btn_fill", "colouring:btn_fill", 256, 256, "drawn: fill tool button, a pouring paint pot on teal"},
      {"UI/btn_undo", "colouring:btn_undo", 256, 256, "drawn: undo button, an arrow turning back on purple"},
      {"UI/btn_clear", "colouring:btn_clear", 256, 256, "drawn: clear-page button, a bin on red"},
      {"UI/swatch_ring", "colouring:swatch_ring", 128, 128, "drawn: the ring around the chosen swatch"},
  };
  for (const auto& p : ColouringPages())
    items.push_back({"Colouring/" + p.name, "colouring:" + p.name, 512, 512,
                     "drawn: page to colour, the letter " + p.letter + " and the word " + p.word + " (" + p.meaning +
                         ") with its picture"});
  return items;
}

bool IsColouringRecipe(const std::string& recipe) { return recipe.rfind("colouring:", 0) == 0; }

void RenderColouringArt(TextRenderer& text, cairo_t* cr, const std::string& recipe, const RoundButtonFn& roundButton) {
  const std::string name = recipe.substr(std::string("colouring:").size());
  if (name == "btn_brush") return roundButton(cr, palette::kOrange, Brush);
  if (name == "btn_fill") return roundButton(cr, palette::kTeal, Bucket);
  if (name == "btn_undo") return roundButton(cr, palette::kPurple, UndoArrow);
  if (name == "btn_clear") return roundButton(cr, palette::kRed, Trash);
  if (name == "swatch_ring") return SwatchRing(cr);
  for (const auto& p : ColouringPages())
    if (p.name == name) return Page(text, cr, p);
  throw std::runtime_error("no drawing recipe " + recipe);
}

}  // namespace assetgen
