#include "art.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <tuple>

#include "colouring_art.h"
#include "draw.h"

namespace assetgen {

namespace {

using palette::kWhite;

Rgba Shade(const Rgba& c, double f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Rgba Tint(const Rgba& c, double f) { return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a}; }

void Circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

void Ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

void Stroke(cairo_t* cr, double width, const Rgba& c) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColour(cr, c);
  cairo_stroke(cr);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void HorizontalGradient(cairo_t* cr, double x0, double x1, const Rgba& left, const Rgba& right) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, left.r, left.g, left.b, left.a);
  cairo_pattern_add_color_stop_rgba(p, 1, right.r, right.g, right.b, right.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void Star(cairo_t* cr, double x, double y, double outer, double inner, int points, double rotation = -M_PI / 2) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * points; ++i) {
    double r = i % 2 == 0 ? outer : inner;
    double a = rotation + i * M_PI / points;
    if (i == 0) {
      cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    } else {
      cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
  }
  cairo_close_path(cr);
}

// ---- round buttons -------------------------------------------------------------------

// The icon is drawn around (0, 0) in a square of about 120 units, white.
using Icon = std::function<void(cairo_t*, const Rgba& base)>;

void RoundButton(cairo_t* cr, const Rgba& base, const Icon& icon) {
  const double cx = 128, cy = 122, r = 110;
  Circle(cr, cx, cy + 8, r);
  SoftShadow(cr, 0, 2, 4, palette::kShadow);
  cairo_new_path(cr);
  Circle(cr, cx, cy + 8, r);  // the button's lower edge, seen from the front
  SetColour(cr, Shade(base, 0.72));
  cairo_fill(cr);
  Circle(cr, cx, cy, r);
  SetColour(cr, base);
  cairo_fill(cr);
  Ellipse(cr, cx, cy - 52, 70, 38);  // a soft shine
  SetColour(cr, {1, 1, 1, 0.22});
  cairo_fill(cr);
  Circle(cr, cx, cy, r - 5);
  Stroke(cr, 4, Tint(base, 0.35));

  // The icon, with a darker copy a little lower as its shadow.
  cairo_push_group(cr);
  cairo_translate(cr, cx, cy);
  icon(cr, base);
  cairo_pattern_t* group = cairo_pop_group(cr);
  cairo_save(cr);
  cairo_translate(cr, 0, 5);
  SetColour(cr, Shade(base, 0.6));
  cairo_mask(cr, group);
  cairo_restore(cr);
  cairo_set_source(cr, group);
  cairo_paint(cr);
  cairo_pattern_destroy(group);
}

void IconPlay(cairo_t* cr, const Rgba&) {
  cairo_move_to(cr, -28, -46);
  cairo_line_to(cr, 50, 0);
  cairo_line_to(cr, -28, 46);
  cairo_close_path(cr);
  SetColour(cr, kWhite);
  cairo_set_line_width(cr, 18);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

void IconHome(cairo_t* cr, const Rgba& base) {
  SetColour(cr, kWhite);
  cairo_move_to(cr, -64, -2);
  cairo_line_to(cr, 0, -58);
  cairo_line_to(cr, 64, -2);
  Stroke(cr, 18, kWhite);
  RoundedRect(cr, -44, -14, 88, 70, 8);
  SetColour(cr, kWhite);
  cairo_fill(cr);
  RoundedRect(cr, -14, 16, 28, 40, 10);
  SetColour(cr, base);
  cairo_fill(cr);
}

void IconBack(cairo_t* cr, const Rgba&) {
  // A return arrow: the shaft turns back on the right and the head points left.
  cairo_move_to(cr, -22, -26);
  cairo_line_to(cr, 14, -26);
  cairo_arc(cr, 14, 8, 34, -M_PI / 2, M_PI / 2);
  cairo_line_to(cr, -30, 42);
  Stroke(cr, 22, kWhite);
  cairo_move_to(cr, -62, -26);
  cairo_line_to(cr, -20, -58);
  cairo_line_to(cr, -20, 6);
  cairo_close_path(cr);
  SetColour(cr, kWhite);
  cairo_set_line_width(cr, 10);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

void IconArrow(cairo_t* cr, double direction) {
  cairo_save(cr);
  cairo_scale(cr, direction, 1);
  cairo_move_to(cr, 50, 0);
  cairo_line_to(cr, -10, 0);
  Stroke(cr, 26, kWhite);
  cairo_move_to(cr, -56, 0);
  cairo_line_to(cr, -8, -42);
  cairo_line_to(cr, -8, 42);
  cairo_close_path(cr);
  SetColour(cr, kWhite);
  cairo_set_line_width(cr, 12);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Speaker(cairo_t* cr, double dx) {
  cairo_move_to(cr, dx - 52, -18);
  cairo_line_to(cr, dx - 28, -18);
  cairo_line_to(cr, dx + 2, -46);
  cairo_line_to(cr, dx + 2, 46);
  cairo_line_to(cr, dx - 28, 18);
  cairo_line_to(cr, dx - 52, 18);
  cairo_close_path(cr);
  SetColour(cr, kWhite);
  cairo_set_line_width(cr, 10);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

void IconSpeakerOn(cairo_t* cr, const Rgba&) {
  Speaker(cr, -6);
  for (double r : {24.0, 46.0}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, r, -M_PI / 4, M_PI / 4);
    Stroke(cr, 11, kWhite);
  }
}

void IconSpeakerOff(cairo_t* cr, const Rgba&) {
  Speaker(cr, -8);
  cairo_move_to(cr, 18, -22);
  cairo_line_to(cr, 56, 22);
  cairo_move_to(cr, 18, 22);
  cairo_line_to(cr, 56, -22);
  Stroke(cr, 13, kWhite);
}

void IconYes(cairo_t* cr, const Rgba&) {
  cairo_move_to(cr, -48, 2);
  cairo_line_to(cr, -14, 38);
  cairo_line_to(cr, 50, -36);
  Stroke(cr, 28, kWhite);
}

void IconNo(cairo_t* cr, const Rgba&) {
  cairo_move_to(cr, -38, -38);
  cairo_line_to(cr, 38, 38);
  cairo_move_to(cr, -38, 38);
  cairo_line_to(cr, 38, -38);
  Stroke(cr, 28, kWhite);
}

void IconQuit(cairo_t* cr, const Rgba&) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 6, 46, -M_PI / 2 + 0.6, 3 * M_PI / 2 - 0.6);
  Stroke(cr, 20, kWhite);
  cairo_move_to(cr, 0, -52);
  cairo_line_to(cr, 0, 2);
  Stroke(cr, 20, kWhite);
}

void IconReplay(cairo_t* cr, const Rgba&) {
  // A circular arrow going round a small speaker: hear it again.
  const double r = 56, a0 = -M_PI / 2 + 0.35, a1 = -M_PI / 2 + 2 * M_PI - 0.75;
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, r, a0, a1);
  Stroke(cr, 13, kWhite);
  double ex = r * std::cos(a1), ey = r * std::sin(a1);
  double tx = -std::sin(a1), ty = std::cos(a1);  // direction of travel at the end
  double nx = std::cos(a1), ny = std::sin(a1);
  cairo_move_to(cr, ex + tx * 26, ey + ty * 26);
  cairo_line_to(cr, ex + nx * 22 - tx * 4, ey + ny * 22 - ty * 4);
  cairo_line_to(cr, ex - nx * 22 - tx * 4, ey - ny * 22 - ty * 4);
  cairo_close_path(cr);
  SetColour(cr, kWhite);
  cairo_set_line_width(cr, 6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_scale(cr, 0.5, 0.5);
  Speaker(cr, 26);
  cairo_restore(cr);
}

// ---- frames and panels ---------------------------------------------------------------

void Panel(cairo_t* cr) {
  RoundedRect(cr, 12, 10, 232, 228, 44);
  SoftShadow(cr, 0, 6, 6, palette::kShadow);
  SetColour(cr, Hex(0xFFFDF6));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 8);
  SetColour(cr, palette::kSky);
  cairo_stroke(cr);
  RoundedRect(cr, 24, 22, 208, 204, 34);
  Stroke(cr, 3, Tint(palette::kSky, 0.6));
}

void ButtonFrame(cairo_t* cr, bool pressed) {
  // Pressed: the face sinks onto its edge and darkens a little.
  double lift = pressed ? 2 : 10;
  RoundedRect(cr, 14, 14 + 10, 228, 218, 40);
  SoftShadow(cr, 0, 2, 4, palette::kShadow);
  SetColour(cr, Shade(palette::kSun, 0.78));
  cairo_fill(cr);
  RoundedRect(cr, 14, 14 + 10 - lift, 228, 218, 40);
  SetColour(cr, pressed ? Shade(palette::kSun, 0.93) : palette::kSun);
  cairo_fill(cr);
  RoundedRect(cr, 30, 30 + 10 - lift, 196, 186, 28);
  SetColour(cr, pressed ? Hex(0xFFF3D6) : Hex(0xFFFDF4));
  cairo_fill(cr);
}

// ---- menu tiles ----------------------------------------------------------------------

void TileBase(cairo_t* cr, const Rgba& colour) {
  RoundedRect(cr, 14, 12, 292, 290, 52);
  SoftShadow(cr, 0, 7, 6, palette::kShadow);
  SetColour(cr, colour);
  cairo_fill(cr);
  RoundedRect(cr, 34, 32, 252, 250, 36);
  SetColour(cr, Tint(colour, 0.82));
  cairo_fill(cr);
}

// The tile's letters, bold in a dark shade of its colour.
TextStyle PlainTileText(const Rgba& colour, double px) {
  TextStyle s;
  s.family = kArabicFamily;
  s.bold = true;
  s.px = px;
  s.colour = Shade(colour, 0.5);
  return s;
}

TextStyle TileText(const Rgba& colour, double px) {
  TextStyle s = PlainTileText(colour, px);
  // The marks thickened and kept apart as on the item cards: the tiles are seen small.
  s.outline = px * 0.018;
  s.outlineColour = s.colour;
  s.outlineMarksOnly = true;
  s.features = "cv62=1";
  s.markGap = 4.0;
  return s;
}

void TileGlyphs(TextRenderer& text, cairo_t* cr, const Rgba& colour, const std::string& arabic) {
  TileBase(cr, colour);
  text.DrawFitted(cr, arabic, TileText(colour, 150), {54, 52, 212, 210});
}

void TilePractice(TextRenderer& text, cairo_t* cr, const Rgba& colour) {
  TileBase(cr, colour);
  text.DrawFitted(cr, "بَ", TileText(colour, 160), {60, 56, 150, 200});
  cairo_save(cr);
  cairo_translate(cr, 236, 214);
  Circle(cr, 0, 0, 40);
  SetColour(cr, Shade(colour, 0.75));
  cairo_fill(cr);
  cairo_scale(cr, 0.42, 0.42);
  IconSpeakerOn(cr, colour);
  cairo_restore(cr);
}

void TileQuiz(TextRenderer& text, cairo_t* cr, const Rgba& colour) {
  TileBase(cr, colour);
  text.DrawFitted(cr, "؟", TileText(colour, 200), {90, 60, 140, 200});
  for (auto [x, y, r] : {std::tuple{82.0, 92.0, 22.0}, {240.0, 110.0, 16.0}, {232.0, 228.0, 20.0}}) {
    Star(cr, x, y, r, r * 0.45, 5);
    SetColour(cr, palette::kSun);
    cairo_fill(cr);
  }
}

void TileTraining(TextRenderer& text, cairo_t* cr, const Rgba& colour) {
  TileBase(cr, colour);
  const char* letters[] = {"ت", "ب", "ا"};
  for (int i = 0; i < 3; ++i) {
    double x = 56 + i * 72, y = 100;
    RoundedRect(cr, x, y, 64, 96, 14);
    SetColour(cr, kWhite);
    cairo_fill_preserve(cr);
    Stroke(cr, 4, Shade(colour, 0.7));
    text.DrawFitted(cr, letters[i], TileText(colour, 70), {x + 6, y + 10, 52, 76});
  }
  // An eye above the cards: reading.
  cairo_save(cr);
  cairo_translate(cr, 160, 236);
  Ellipse(cr, 0, 0, 44, 22);
  SetColour(cr, kWhite);
  cairo_fill_preserve(cr);
  Stroke(cr, 5, Shade(colour, 0.5));
  Circle(cr, 0, 0, 12);
  SetColour(cr, Shade(colour, 0.5));
  cairo_fill(cr);
  cairo_restore(cr);
}

void TileColouring(cairo_t* cr, const Rgba& colour) {
  TileBase(cr, colour);
  // A painter's palette with four blobs and a brush.
  cairo_save(cr);
  cairo_translate(cr, 150, 168);
  Ellipse(cr, 0, 0, 96, 76);
  Circle(cr, 36, 36, 18);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  SetColour(cr, Hex(0xF5D7A1));
  cairo_fill_preserve(cr);
  Stroke(cr, 5, Hex(0xB7864A));
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  const Rgba blobs[] = {palette::kRed, palette::kSun, palette::kGreen, palette::kSky};
  const double pos[][2] = {{-48, -22}, {-10, -44}, {32, -30}, {-46, 24}};
  for (int i = 0; i < 4; ++i) {
    Circle(cr, pos[i][0], pos[i][1], 17);
    SetColour(cr, blobs[i]);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_move_to(cr, 272, 54);
  cairo_line_to(cr, 196, 150);
  Stroke(cr, 14, Hex(0x8D5A2B));
  cairo_move_to(cr, 200, 144);
  cairo_line_to(cr, 184, 166);
  Stroke(cr, 20, palette::kPurple);
}

// ---- backgrounds ---------------------------------------------------------------------

void Hill(cairo_t* cr, double w, double h, double base, double amp, double phase, const Rgba& c) {
  cairo_move_to(cr, 0, h);
  for (int x = 0; x <= w; x += 20) {
    double y = base - amp * std::sin(x / w * 2 * M_PI * 0.9 + phase);
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  SetColour(cr, c);
  cairo_fill(cr);
}

void SoftCloud(cairo_t* cr, double x, double y, double s, double alpha) {
  const double puffs[][3] = {{-0.9, 0.15, 0.45}, {-0.35, -0.2, 0.6}, {0.3, -0.1, 0.55}, {0.85, 0.15, 0.42}, {0, 0.2, 0.5}};
  for (const auto& p : puffs) Circle(cr, x + p[0] * s, y + p[1] * s, p[2] * s);
  SetColour(cr, {1, 1, 1, alpha});
  cairo_fill(cr);
}

void BackgroundHome(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, 0, 0, w, h);
  VerticalGradient(cr, 0, h, Hex(0xAEE1FB), Hex(0xE9F8FF));
  cairo_fill(cr);
  cairo_pattern_t* glow = cairo_pattern_create_radial(230, 190, 40, 230, 190, 230);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.93, 0.6, 0.9);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.93, 0.6, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  Circle(cr, 230, 190, 78);
  SetColour(cr, Hex(0xFFE08A));
  cairo_fill(cr);
  SoftCloud(cr, 760, 170, 110, 0.85);
  SoftCloud(cr, 1300, 260, 80, 0.75);
  Hill(cr, w, h, 770, 50, 0.4, Hex(0xC8E9B0));
  Hill(cr, w, h, 850, 36, 2.2, Hex(0xA9DB8E));
}

void BackgroundBoard(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, 0, 0, w, h);
  VerticalGradient(cr, 0, h, Hex(0xFFF7E3), Hex(0xFFECC7));
  cairo_fill(cr);
  const double spots[][3] = {{120, 120, 160}, {1490, 140, 190}, {200, 860, 210}, {1420, 850, 170}, {800, 930, 120}};
  for (const auto& s : spots) {
    Circle(cr, s[0], s[1], s[2]);
    SetColour(cr, {1, 0.85, 0.55, 0.22});
    cairo_fill(cr);
  }
}

void BackgroundPlay(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, 0, 0, w, h);
  VerticalGradient(cr, 0, h, Hex(0xE3F7EE), Hex(0xCDEFE0));
  cairo_fill(cr);
  SoftCloud(cr, 260, 150, 90, 0.7);
  SoftCloud(cr, 1380, 120, 100, 0.7);
  cairo_move_to(cr, 0, h);
  for (int x = 0; x <= w; x += 20) cairo_line_to(cr, x, 860 - 26 * std::sin(x / w * 4 * M_PI));
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  SetColour(cr, Hex(0xB5E4CF));
  cairo_fill(cr);
}

void BackgroundQuiz(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, 0, 0, w, h);
  VerticalGradient(cr, 0, h, Hex(0xF0EAFF), Hex(0xDDD3FA));
  cairo_fill(cr);
  const double stars[][3] = {{150, 140, 40}, {1450, 180, 46}, {300, 820, 34}, {1330, 800, 38}, {820, 90, 28}};
  for (const auto& s : stars) {
    Star(cr, s[0], s[1], s[2], s[2] * 0.45, 5);
    SetColour(cr, {1, 1, 1, 0.55});
    cairo_fill(cr);
  }
}

// ---- props ---------------------------------------------------------------------------

void Cloud(cairo_t* cr) {
  // Facing left: the big round puff leads on the left, the tail trails right.
  const double puffs[][3] = {{118, 104, 62}, {188, 80, 70}, {258, 100, 56}, {312, 122, 40}, {82, 128, 44}};
  auto path = [&] {
    for (const auto& p : puffs) Circle(cr, p[0], p[1], p[2]);
    RoundedRect(cr, 52, 110, 290, 62, 31);
  };
  path();
  SoftShadow(cr, 0, 6, 4, Hex(0x5B7A99, 0.2));
  SetColour(cr, Hex(0xDDEBF7));
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, 0, -8);
  path();
  SetColour(cr, kWhite);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Balloon(cairo_t* cr) {
  // Facing up: the round end on top, the string hanging down.
  cairo_move_to(cr, 96, 196);
  cairo_curve_to(cr, 80, 226, 116, 246, 96, 284);
  Stroke(cr, 3, Hex(0x7A6A5A));
  cairo_move_to(cr, 96, 190);
  cairo_line_to(cr, 84, 206);
  cairo_line_to(cr, 108, 206);
  cairo_close_path(cr);
  SetColour(cr, Shade(palette::kRed, 0.8));
  cairo_fill(cr);
  Ellipse(cr, 96, 104, 76, 90);
  SetColour(cr, palette::kRed);
  cairo_fill_preserve(cr);
  Stroke(cr, 4, Shade(palette::kRed, 0.8));
  Ellipse(cr, 70, 68, 16, 28);
  SetColour(cr, {1, 1, 1, 0.5});
  cairo_fill(cr);
}

void StarProp(cairo_t* cr) {
  Star(cr, 80, 84, 72, 32, 5);
  SoftShadow(cr, 0, 4, 3, palette::kShadow);
  SetColour(cr, palette::kSun);
  cairo_fill_preserve(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Stroke(cr, 6, palette::kOrange);
  Star(cr, 80, 84, 38, 17, 5);
  SetColour(cr, {1, 1, 1, 0.35});
  cairo_fill(cr);
}

void Sparkle(cairo_t* cr) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(48, 48, 4, 48, 48, 46);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.98, 0.8, 0.9);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.9, 0.5, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  Star(cr, 48, 48, 44, 9, 4);
  SetColour(cr, kWhite);
  cairo_fill(cr);
}

// ---- colouring and swatch ------------------------------------------------------------

void ColouringPicture(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, 512, 512);
  SetColour(cr, kWhite);
  cairo_fill(cr);
  const Rgba ink = Hex(0x000000);
  const double line = 7;
  // Sun with rays.
  Circle(cr, 92, 92, 44);
  Stroke(cr, line, ink);
  for (int i = 0; i < 8; ++i) {
    double a = i * M_PI / 4;
    cairo_move_to(cr, 92 + 58 * std::cos(a), 92 + 58 * std::sin(a));
    cairo_line_to(cr, 92 + 78 * std::cos(a), 92 + 78 * std::sin(a));
  }
  Stroke(cr, line, ink);
  // Cloud.
  cairo_new_path(cr);
  cairo_move_to(cr, 300, 120);
  cairo_arc(cr, 330, 100, 34, M_PI * 0.85, M_PI * 1.85);
  cairo_arc(cr, 385, 92, 36, M_PI * 1.15, M_PI * 1.95);
  cairo_arc(cr, 430, 112, 26, M_PI * 1.3, M_PI * 2.4);
  cairo_close_path(cr);
  Stroke(cr, line, ink);
  // Ground.
  cairo_move_to(cr, 0, 430);
  cairo_curve_to(cr, 150, 400, 350, 450, 512, 420);
  Stroke(cr, line, ink);
  // House: walls, roof, door with knob, window with cross.
  cairo_rectangle(cr, 90, 270, 200, 160);
  Stroke(cr, line, ink);
  cairo_move_to(cr, 70, 276);
  cairo_line_to(cr, 190, 176);
  cairo_line_to(cr, 310, 276);
  cairo_close_path(cr);
  Stroke(cr, line, ink);
  cairo_rectangle(cr, 170, 340, 52, 90);
  Stroke(cr, line, ink);
  Circle(cr, 210, 388, 5);
  SetColour(cr, ink);
  cairo_fill(cr);
  cairo_rectangle(cr, 110, 300, 46, 46);
  cairo_move_to(cr, 133, 300);
  cairo_line_to(cr, 133, 346);
  cairo_move_to(cr, 110, 323);
  cairo_line_to(cr, 156, 323);
  Stroke(cr, line, ink);
  // Tree: trunk and round crown.
  cairo_rectangle(cr, 392, 330, 30, 96);
  Stroke(cr, line, ink);
  Circle(cr, 407, 280, 62);
  Stroke(cr, line, ink);
  // A flower by the door.
  cairo_move_to(cr, 330, 432);
  cairo_line_to(cr, 330, 388);
  Stroke(cr, line, ink);
  for (int i = 0; i < 5; ++i) {
    double a = i * 2 * M_PI / 5 - M_PI / 2;
    Circle(cr, 330 + 15 * std::cos(a), 372 + 15 * std::sin(a), 10);
    Stroke(cr, 5, ink);
  }
}

void Swatch(cairo_t* cr) {
  Circle(cr, 64, 62, 54);
  SoftShadow(cr, 0, 3, 3, palette::kShadow);
  SetColour(cr, kWhite);
  cairo_fill(cr);
  Circle(cr, 64, 62, 51);
  Stroke(cr, 5, Hex(0xD9D9D9));
  Ellipse(cr, 50, 40, 18, 10);
  SetColour(cr, {1, 1, 1, 0.9});
  cairo_fill(cr);
}

// ---- promotion pictures --------------------------------------------------------------

struct Promotion {
  Rgba from, to;
  int symbol;  // 0 star, 1 moon, 2 leaf, 3 heart, 4 globe
};

const std::map<std::string, Promotion>& Promotions() {
  static const std::map<std::string, Promotion> promotions = {
      {"Brelomi", {Hex(0xFF7A2F), Hex(0xFFB74D), 0}},
      {"Tovika", {Hex(0x2F8FE8), Hex(0x7FD3FF), 1}},
      {"Lumzer", {Hex(0x3D9A43), Hex(0x9CCC65), 2}},
      {"Garvondel", {Hex(0x7E57C2), Hex(0xB39DDB), 3}},
      {"Quolvane", {Hex(0x00897B), Hex(0x4DB6AC), 4}},
  };
  return promotions;
}

void Symbol(cairo_t* cr, int symbol, double x, double y, double r, const Rgba& c) {
  SetColour(cr, c);
  switch (symbol) {
    case 0:
      Star(cr, x, y + r * 0.06, r, r * 0.45, 5);
      cairo_fill(cr);
      break;
    case 1:
      Circle(cr, x, y, r * 0.9);
      Circle(cr, x + r * 0.4, y - r * 0.25, r * 0.75);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_fill(cr);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      break;
    case 2:
      cairo_move_to(cr, x - r * 0.8, y + r * 0.8);
      cairo_curve_to(cr, x - r, y - r * 0.6, x + r * 0.2, y - r, x + r * 0.85, y - r * 0.85);
      cairo_curve_to(cr, x + r, y + r * 0.2, x + r * 0.2, y + r, x - r * 0.8, y + r * 0.8);
      cairo_fill(cr);
      cairo_move_to(cr, x - r * 0.8, y + r * 0.8);
      cairo_line_to(cr, x + r * 0.3, y - r * 0.3);
      Stroke(cr, r * 0.1, kWhite);
      break;
    case 3:
      cairo_move_to(cr, x, y + r * 0.85);
      cairo_curve_to(cr, x - r * 1.2, y, x - r * 0.7, y - r * 1.0, x, y - r * 0.4);
      cairo_curve_to(cr, x + r * 0.7, y - r * 1.0, x + r * 1.2, y, x, y + r * 0.85);
      cairo_fill(cr);
      break;
    default:
      Circle(cr, x, y, r * 0.85);
      Stroke(cr, r * 0.14, c);
      Ellipse(cr, x, y, r * 0.38, r * 0.85);
      Stroke(cr, r * 0.12, c);
      cairo_move_to(cr, x - r * 0.85, y);
      cairo_line_to(cr, x + r * 0.85, y);
      Stroke(cr, r * 0.12, c);
      break;
  }
}

// The app's name in white with a darker outline of its own colour.
TextStyle WordmarkStyle(const Promotion& p, double px) {
  TextStyle style;
  style.family = kLatinFamily;
  style.bold = true;
  style.px = px;
  style.colour = kWhite;
  style.outline = 6;
  style.outlineColour = Shade(p.from, 0.6);
  return style;
}

void Banner(TextRenderer& text, cairo_t* cr, const std::string& name, const Promotion& p) {
  RoundedRect(cr, 0, 0, 640, 100, 18);
  HorizontalGradient(cr, 0, 640, p.from, p.to);
  cairo_fill(cr);
  Circle(cr, 52, 50, 36);
  SetColour(cr, kWhite);
  cairo_fill(cr);
  Symbol(cr, p.symbol, 52, 50, 24, p.from);
  TextStyle style = WordmarkStyle(p, 50);
  text.DrawFitted(cr, name, style, {106, 16, 390, 68});
  RoundedRect(cr, 520, 26, 96, 48, 24);
  SetColour(cr, kWhite);
  cairo_fill(cr);
  cairo_move_to(cr, 558, 38);
  cairo_line_to(cr, 582, 50);
  cairo_line_to(cr, 558, 62);
  cairo_close_path(cr);
  SetColour(cr, p.from);
  cairo_fill(cr);
}

void BoxAd(TextRenderer& text, cairo_t* cr, const std::string& name, const Promotion& p) {
  RoundedRect(cr, 0, 0, 300, 250, 26);
  VerticalGradient(cr, 0, 250, p.to, p.from);
  cairo_fill(cr);
  for (auto [x, y, r] : {std::tuple{40.0, 36.0, 10.0}, {262.0, 52.0, 8.0}, {250.0, 150.0, 6.0}, {46.0, 160.0, 7.0}}) {
    Star(cr, x, y, r, r * 0.4, 4);
    SetColour(cr, {1, 1, 1, 0.7});
    cairo_fill(cr);
  }
  Circle(cr, 150, 96, 62);
  SetColour(cr, kWhite);
  cairo_fill(cr);
  Symbol(cr, p.symbol, 150, 96, 40, p.from);
  TextStyle style = WordmarkStyle(p, 44);
  text.DrawFitted(cr, name, style, {20, 172, 260, 58});
}

// Writing: a letter half traced, its dotted rest still to go, and a pencil.
void TileWriting(TextRenderer& text, cairo_t* cr, const Rgba& colour) {
  TileBase(cr, colour);
  TextStyle ghost = PlainTileText(colour, 170);
  ghost.colour = Tint(colour, 0.35);
  text.DrawFitted(cr, "ب", ghost, {58, 70, 200, 150});
  cairo_new_path(cr);
  SetColour(cr, Shade(colour, 0.55));
  for (int k = 0; k < 9; ++k) {
    cairo_arc(cr, 86 + k * 17, 176 + 10 * std::sin(k * 0.45), 5, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, 226, 118);
  cairo_rotate(cr, M_PI / 4);
  RoundedRect(cr, -14, -70, 28, 110, 6);
  SetColour(cr, palette::kSun);
  cairo_fill(cr);
  cairo_move_to(cr, -14, 40);
  cairo_line_to(cr, 14, 40);
  cairo_line_to(cr, 0, 68);
  cairo_close_path(cr);
  SetColour(cr, Hex(0xF5D6A8));
  cairo_fill(cr);
  cairo_arc(cr, 0, 62, 5, 0, 2 * M_PI);
  SetColour(cr, palette::kOutline);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Look-alike letters: ب and ت side by side under a magnifying glass on the dots.
void TileLookAlike(TextRenderer& text, cairo_t* cr, const Rgba& colour) {
  TileBase(cr, colour);
  text.DrawFitted(cr, "ت   ب", PlainTileText(colour, 120), {50, 70, 220, 150});
  cairo_new_path(cr);
  cairo_set_line_width(cr, 10);
  cairo_arc(cr, 112, 178, 40, 0, 2 * M_PI);
  SetColour(cr, Hex(0xFFFFFF, 0.35));
  cairo_fill_preserve(cr);
  SetColour(cr, palette::kOutline);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 16);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 141, 207);
  cairo_line_to(cr, 180, 246);
  cairo_stroke(cr);
}

std::vector<ArtItem> MakeArtList() {
  std::vector<ArtItem> items = {
      {"UI/btn_play", "art:btn_play", 256, 256, "drawn: play-all button, play symbol on orange"},
      {"UI/btn_home", "art:btn_home", 256, 256, "drawn: home button, house on sky blue"},
      {"UI/btn_back", "art:btn_back", 256, 256, "drawn: back button, return arrow on purple"},
      {"UI/btn_prev", "art:btn_prev", 256, 256, "drawn: previous button, arrow pointing left on green"},
      {"UI/btn_next", "art:btn_next", 256, 256, "drawn: next button, arrow pointing right on green"},
      {"UI/speaker_on", "art:speaker_on", 256, 256, "drawn: music on, speaker with sound waves on teal"},
      {"UI/speaker_off", "art:speaker_off", 256, 256, "drawn: music off, speaker with a cross on grey"},
      {"UI/btn_yes", "art:btn_yes", 256, 256, "drawn: yes button, tick on green"},
      {"UI/btn_no", "art:btn_no", 256, 256, "drawn: no button, cross on red"},
      {"UI/btn_quit", "art:btn_quit", 256, 256, "drawn: quit button, power symbol on red"},
      {"UI/btn_replay", "art:btn_replay", 256, 256, "drawn: hear-again button, circular arrow around a speaker on pink"},
      {"UI/panel", "art:panel", 256, 256, "drawn: rounded panel for dialogs and cards, 9-slice border 64 px"},
      {"UI/button", "art:button", 256, 256, "drawn: button frame, normal, 9-slice border 56 px"},
      {"UI/button_active", "art:button_active", 256, 256, "drawn: button frame, pressed, 9-slice border 56 px"},
      {"UI/tile_letters", "art:tile_letters", 320, 320, "drawn: menu tile, the letters ا ب ت"},
      {"UI/icon", "art:icon", 256, 256, "drawn: the app's icon for desktops, the letters tile at 256 px"},
      {"UI/icon_192", "art:icon", 192, 192, "drawn: the web page's icon, the letters tile at 192 px"},
      {"UI/icon_512", "art:icon", 512, 512, "drawn: the web page's icon, the letters tile at 512 px"},
      {"UI/icon_maskable", "art:icon_maskable", 512, 512,
       "drawn: the web page's icon for masks of any shape, the letters tile within the middle 72 % on sky"},
      {"UI/tile_vowels", "art:tile_vowels", 320, 320, "drawn: menu tile, بَ بِ بُ"},
      {"UI/tile_double", "art:tile_double", 320, 320, "drawn: menu tile, بً بٍ بٌ"},
      {"UI/tile_sukun", "art:tile_sukun", 320, 320, "drawn: menu tile, أَبْ"},
      {"UI/tile_tasydid", "art:tile_tasydid", 320, 320, "drawn: menu tile, أَبَّ"},
      {"UI/tile_samples", "art:tile_samples", 320, 320, "drawn: menu tile, the word حَسَنَ"},
      {"UI/tile_connect", "art:tile_connect", 320, 320, "drawn: menu tile, the joined forms بـ ـبـ ـب"},
      {"UI/tile_practice", "art:tile_practice", 320, 320, "drawn: menu tile, بَ with a speaker"},
      {"UI/tile_quiz", "art:tile_quiz", 320, 320, "drawn: menu tile, Arabic question mark and stars"},
      {"UI/tile_training", "art:tile_training", 320, 320, "drawn: menu tile, three letter cards and an eye"},
      {"UI/tile_idghom", "art:tile_idghom", 320, 320, "drawn: menu tile, بْ بَ"},
      {"UI/tile_ghunnah", "art:tile_ghunnah", 320, 320, "drawn: menu tile, نَّ مَّ"},
      {"UI/tile_colouring", "art:tile_colouring", 320, 320, "drawn: menu tile, paint palette and brush"},
      {"UI/tile_writing", "art:tile_writing", 320, 320, "drawn: menu tile, a letter being traced"},
      {"UI/tile_lookalike", "art:tile_lookalike", 320, 320, "drawn: menu tile, look-alike letters"},
      {"UI/bg_home", "art:bg_home", 1600, 960, "drawn: background, sky with sun, clouds and hills"},
      {"UI/bg_board", "art:bg_board", 1600, 960, "drawn: background, warm paper with soft spots"},
      {"UI/bg_play", "art:bg_play", 1600, 960, "drawn: background, mint with clouds and a soft wave"},
      {"UI/bg_quiz", "art:bg_quiz", 1600, 960, "drawn: background, lilac with faint stars"},
      {"UI/swatch", "art:swatch", 128, 128, "drawn: white round colour swatch, tinted by the scene"},
      {"Props/cloud", "art:cloud", 384, 192, "drawn: cloud facing left"},
      {"Props/balloon", "art:balloon", 192, 288, "drawn: red balloon facing up, string below"},
      {"Props/star", "art:star", 160, 160, "drawn: yellow star"},
      {"Props/sparkle", "art:sparkle", 96, 96, "drawn: small white-gold twinkle"},
      {"Colouring/picture", "art:colouring", 512, 512, "drawn: outline picture to colour, house, sun, tree, cloud, flower"},
  };
  for (auto& item : ColouringArtList()) items.push_back(std::move(item));
  for (const auto& name : PromotionNames()) {
    items.push_back({"Ads/Banner/" + name, "ad:banner:" + name, 640, 100, "drawn: banner wordmark " + name});
  }
  for (const auto& name : PromotionNames()) {
    items.push_back({"Ads/Box/" + name, "ad:box:" + name, 300, 250, "drawn: box wordmark " + name});
  }
  return items;
}

}  // namespace

const std::vector<std::string>& PromotionNames() {
  static const std::vector<std::string> names = {"Brelomi", "Tovika", "Lumzer", "Garvondel", "Quolvane"};
  return names;
}

const std::vector<ArtItem>& ArtList() {
  static const std::vector<ArtItem> items = MakeArtList();
  return items;
}

Canvas DrawArt(TextRenderer& text, const Output& output) {
  Canvas canvas(output.width, output.height);
  cairo_t* cr = *canvas;
  const std::string& r = output.recipe;
  const double w = output.width, h = output.height;
  using palette::kGreen, palette::kGrey, palette::kOrange, palette::kPink, palette::kPurple, palette::kRed,
      palette::kSky, palette::kTeal;
  const std::map<std::string, std::function<void()>> recipes = {
      {"art:btn_play", [&] { RoundButton(cr, kOrange, IconPlay); }},
      {"art:btn_home", [&] { RoundButton(cr, kSky, IconHome); }},
      {"art:btn_back", [&] { RoundButton(cr, kPurple, IconBack); }},
      {"art:btn_prev", [&] { RoundButton(cr, kGreen, [](cairo_t* c, const Rgba&) { IconArrow(c, 1); }); }},
      {"art:btn_next", [&] { RoundButton(cr, kGreen, [](cairo_t* c, const Rgba&) { IconArrow(c, -1); }); }},
      {"art:speaker_on", [&] { RoundButton(cr, kTeal, IconSpeakerOn); }},
      {"art:speaker_off", [&] { RoundButton(cr, kGrey, IconSpeakerOff); }},
      {"art:btn_yes", [&] { RoundButton(cr, kGreen, IconYes); }},
      {"art:btn_no", [&] { RoundButton(cr, kRed, IconNo); }},
      {"art:btn_quit", [&] { RoundButton(cr, kRed, IconQuit); }},
      {"art:btn_replay", [&] { RoundButton(cr, kPink, IconReplay); }},
      {"art:panel", [&] { Panel(cr); }},
      {"art:button", [&] { ButtonFrame(cr, false); }},
      {"art:button_active", [&] { ButtonFrame(cr, true); }},
      {"art:tile_letters", [&] { TileGlyphs(text, cr, kSky, "ا ب ت"); }},
      {"art:icon",
       [&] {
         cairo_scale(cr, w / 320.0, h / 320.0);
         TileGlyphs(text, cr, kSky, "ا ب ت");
       }},
      {"art:icon_maskable",
       [&] {
         // A launcher may cut any shape out of the middle 80 %: the sky fills the rest.
         SetColour(cr, kSky);
         cairo_paint(cr);
         cairo_translate(cr, w * 0.14, h * 0.14);
         cairo_scale(cr, w * 0.72 / 320.0, h * 0.72 / 320.0);
         TileGlyphs(text, cr, kSky, "ا ب ت");
       }},
      {"art:tile_vowels", [&] { TileGlyphs(text, cr, kGreen, "بَ بِ بُ"); }},
      {"art:tile_double", [&] { TileGlyphs(text, cr, kTeal, "بً بٍ بٌ"); }},
      {"art:tile_sukun", [&] { TileGlyphs(text, cr, kOrange, "أَبْ"); }},
      {"art:tile_tasydid", [&] { TileGlyphs(text, cr, kPink, "أَبَّ"); }},
      {"art:tile_samples", [&] { TileGlyphs(text, cr, kPurple, "حَسَنَ"); }},
      {"art:tile_connect", [&] { TileGlyphs(text, cr, kSky, "بـ ـبـ ـب"); }},
      {"art:tile_practice", [&] { TilePractice(text, cr, kOrange); }},
      {"art:tile_quiz", [&] { TileQuiz(text, cr, kPurple); }},
      {"art:tile_training", [&] { TileTraining(text, cr, kTeal); }},
      {"art:tile_idghom", [&] { TileGlyphs(text, cr, kGreen, "بْ بَ"); }},
      {"art:tile_ghunnah", [&] { TileGlyphs(text, cr, kRed, "نَّ مَّ"); }},
      {"art:tile_colouring", [&] { TileColouring(cr, kPink); }},
      {"art:tile_writing", [&] { TileWriting(text, cr, kOrange); }},
      {"art:tile_lookalike", [&] { TileLookAlike(text, cr, kPurple); }},
      {"art:bg_home", [&] { BackgroundHome(cr, w, h); }},
      {"art:bg_board", [&] { BackgroundBoard(cr, w, h); }},
      {"art:bg_play", [&] { BackgroundPlay(cr, w, h); }},
      {"art:bg_quiz", [&] { BackgroundQuiz(cr, w, h); }},
      {"art:swatch", [&] { Swatch(cr); }},
      {"art:cloud", [&] { Cloud(cr); }},
      {"art:balloon", [&] { Balloon(cr); }},
      {"art:star", [&] { StarProp(cr); }},
      {"art:sparkle", [&] { Sparkle(cr); }},
      {"art:colouring", [&] { ColouringPicture(cr); }},
  };
  if (auto it = recipes.find(r); it != recipes.end()) {
    it->second();
  } else if (IsColouringRecipe(r)) {
    RenderColouringArt(text, cr, r, [](cairo_t* c, const Rgba& base, const Icon& icon) { RoundButton(c, base, icon); });
  } else if (r.rfind("ad:", 0) == 0) {
    auto colon = r.find(':', 3);
    std::string layout = r.substr(3, colon - 3), name = r.substr(colon + 1);
    const auto& promotion = Promotions().at(name);
    if (layout == "banner") {
      Banner(text, cr, name, promotion);
    } else {
      BoxAd(text, cr, name, promotion);
    }
  } else {
    throw std::runtime_error("no drawing recipe " + r);
  }
  return canvas;
}

void RenderArt(TextRenderer& text, const Output& output, const std::string& file) {
  WritePng(DrawArt(text, output).surface.get(), file);
}

}  // namespace assetgen
