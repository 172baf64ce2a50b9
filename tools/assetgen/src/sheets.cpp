#include "sheets.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "draw.h"

namespace assetgen {

namespace {

constexpr int kSheetWidth = 1600;
constexpr int kMargin = 24;
constexpr int kGap = 12;
constexpr int kLabelHeight = 22;
constexpr int kHeadingHeight = 34;
constexpr int kTitleHeight = 54;

struct Cell {
  const Output* output;
  SurfacePtr picture;
  double thumbW, thumbH;
  double x, y;
};

struct Section {
  std::string heading;
  std::vector<Cell> cells;
  double y = 0;
};

TextStyle Label(double px, bool bold) {
  TextStyle s;
  s.family = kLatinFamily;
  s.bold = bold;
  s.px = px;
  s.colour = Hex(0x333333);
  return s;
}

void Checkerboard(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  SetColour(cr, Hex(0xFFFFFF));
  cairo_paint(cr);
  SetColour(cr, Hex(0xE6E6E6));
  const int square = 8;
  for (int j = 0; j * square < h; ++j) {
    for (int i = (j % 2); i * square < w; i += 2) cairo_rectangle(cr, x + i * square, y + j * square, square, square);
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

std::vector<std::string> WriteSheets(TextRenderer& text, const std::vector<Output>& plan, const std::string& store,
                                     const std::string& outDir) {
  std::filesystem::create_directories(outDir);
  std::vector<std::string> written;
  for (const auto& family : SheetFamilies()) {
    const double thumb = family.id == "interface" ? 150 : 112;
    std::vector<Section> sections;
    for (const auto& o : plan) {
      if (o.kind != OutputKind::Picture || o.sheet != family.id) continue;
      if (sections.empty() || sections.back().heading != o.section) sections.push_back({o.section, {}});
      std::string file = store + "/" + o.File();
      SurfacePtr picture(cairo_image_surface_create_from_png(file.c_str()));
      if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot read " + file + "; build the store first");
      }
      double w = cairo_image_surface_get_width(picture.get()), h = cairo_image_surface_get_height(picture.get());
      double scale = std::min({thumb / h, (kSheetWidth - 2.0 * kMargin) / w, 1.0});
      sections.back().cells.push_back({&o, std::move(picture), w * scale, h * scale, 0, 0});
    }
    if (sections.empty()) continue;

    // Flow the cells into rows, section by section.
    double y = kMargin + kTitleHeight;
    for (auto& section : sections) {
      section.y = y;
      y += kHeadingHeight;
      double x = kMargin, rowHeight = 0;
      for (auto& cell : section.cells) {
        std::string name = cell.output->path.substr(cell.output->path.rfind('/') + 1);
        double cellW = std::max(cell.thumbW, text.Width(name, Label(15, false)));
        if (x + cellW > kSheetWidth - kMargin && x > kMargin) {
          x = kMargin;
          y += rowHeight + kGap;
          rowHeight = 0;
        }
        cell.x = x + (cellW - cell.thumbW) / 2;
        cell.y = y;
        x += cellW + kGap;
        rowHeight = std::max(rowHeight, cell.thumbH + kLabelHeight);
      }
      y += rowHeight + kGap + 8;
    }
    int height = static_cast<int>(y + kMargin);

    Canvas canvas(kSheetWidth, height);
    cairo_t* cr = *canvas;
    SetColour(cr, Hex(0xF3F1EC));
    cairo_paint(cr);
    text.DrawAt(cr, family.title, Label(30, true), kMargin, kMargin);
    for (const auto& section : sections) {
      text.DrawAt(cr, section.heading, Label(20, true), kMargin, section.y);
      for (const auto& cell : section.cells) {
        Checkerboard(cr, cell.x, cell.y, cell.thumbW, cell.thumbH);
        cairo_save(cr);
        cairo_translate(cr, cell.x, cell.y);
        double w = cairo_image_surface_get_width(cell.picture.get());
        cairo_scale(cr, cell.thumbW / w, cell.thumbW / w);
        cairo_set_source_surface(cr, cell.picture.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        std::string name = cell.output->path.substr(cell.output->path.rfind('/') + 1);
        double labelW = text.Width(name, Label(15, false));
        text.DrawAt(cr, name, Label(15, false), cell.x + (cell.thumbW - labelW) / 2, cell.y + cell.thumbH + 1);
      }
    }
    std::string file = outDir + "/" + family.id + ".png";
    WritePng(canvas.surface.get(), file);
    written.push_back(file);
  }
  return written;
}

}  // namespace assetgen
