#include "sheets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "draw.h"
#include "manifest.h"
#include "spelling.h"

namespace assetgen {

namespace {

constexpr int kSheetWidth = 1600;
constexpr int kMargin = 24;
constexpr int kGap = 12;
constexpr int kLabelHeight = 22;
constexpr int kDisplayHeight = 19;  // the display text's line under the name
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

std::string Html(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// What each sound folder holds, for its heading.
std::string FolderTitle(const std::string& folder) {
  static const std::map<std::string, std::string> titles = {
      {"Sounds/hijaiyah/", "Letters: their names (the same clips are in Sounds/Alphabets/)"},
      {"Sounds/fathah/", "Fathah"},
      {"Sounds/kasroh/", "Kasroh"},
      {"Sounds/dhommah/", "Dhommah"},
      {"Sounds/fathatain/", "Fathatain"},
      {"Sounds/kasrotain/", "Kasrotain"},
      {"Sounds/dhommatain/", "Dhommatain"},
      {"Sounds/sukun/", "Sukun: letters and example words"},
      {"Sounds/tasydid/", "Tasydid: letters and example words"},
      {"Sounds/connect/", "Letter example words"},
      {"Sounds/idghom/", "Idghom phrases"},
      {"Sounds/ghunnah/", "Ghunnah words"},
  };
  auto it = titles.find(folder);
  return it != titles.end() ? it->second : folder;
}

std::string WriteListening(const std::vector<Output>& plan, const std::string& store, const std::string& outDir) {
  namespace fs = std::filesystem;
  auto manifest = ReadManifest(store + "/manifest.tsv");
  // The players find the clips from where the page lies.
  std::string storeFromPage = fs::relative(fs::absolute(store), fs::absolute(outDir)).generic_string();
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Hijaiyah: what every clip says</title>\n<style>\n"
      "body { font-family: Andika, sans-serif; margin: 2em; color: #222; }\n"
      "table { border-collapse: collapse; margin-bottom: 2em; }\n"
      "th, td { border-bottom: 1px solid #ddd; padding: 4px 10px; text-align: left; vertical-align: middle; }\n"
      ".ar { font-family: Scheherazade, serif; font-size: 1.9em; direction: rtl; }\n"
      "code { font-size: 1.05em; }\naudio { height: 28px; }\n</style>\n</head>\n<body>\n"
      "<h1>What every clip says</h1>\n"
      "<p>Made by <code>cmake --build build --target sheets</code> from "
      "<code>tools/assetgen/data/spelling.tsv</code> and the store's manifest. A row: the item's store "
      "name, the text the app shows, its Arabic as the picture shows it, the Arabic the voice read when "
      "that differs, the phonemes the voice said (as <code>espeak-ng -q -x</code> lists them; <code>a.</code> "
      "is the open back vowel of the heavy letters, <code>:</code> after a consonant a doubled one), and the "
      "clip in the built store (<code>" +
      Html(storeFromPage) +
      "</code>).</p>\n<p>Contact sheets:";
  for (const auto& family : SheetFamilies()) html += " <a href=\"" + family.id + ".png\">" + Html(family.title) + "</a>;";
  html.back() = '.';
  html += "</p>\n";
  // Folder by folder, in the order they first come: the sukun words join the sukun letters.
  std::vector<std::string> folders;
  std::map<std::string, std::vector<const Output*>> clips;
  for (const auto& o : plan) {
    if (o.recipe != "speech" || o.section == "Sounds/Alphabets/") continue;
    if (!clips.count(o.section)) folders.push_back(o.section);
    clips[o.section].push_back(&o);
  }
  for (const auto& folder : folders) {
    html += "<h2>" + Html(FolderTitle(folder)) + " <small><code>" + Html(folder) + "</code></small></h2>\n"
            "<table>\n<tr><th>item</th><th>display</th><th>shown</th><th>spoken</th><th>phonemes</th>"
            "<th>clip</th></tr>\n";
    for (const Output* o : clips[folder]) {
      std::string said;
      if (auto entry = manifest.find(o->File()); entry != manifest.end()) {
        for (char c : entry->second.phonemes)
          if (c != '|') said += c;
      }
      std::string spoken = SpeechText(o->text) == o->speech ? "" : o->speech;
      std::string name = o->path.substr(o->path.rfind('/') + 1);
      html += "<tr><td>" + Html(name) + "</td><td>" + Html(o->display) + "</td><td class=\"ar\" lang=\"ar\">" +
              Html(o->text) + "</td><td class=\"ar\" lang=\"ar\">" + Html(spoken) + "</td><td><code>" +
              Html(said) + "</code></td><td><audio controls preload=\"none\" src=\"" +
              Html(storeFromPage + "/" + o->File()) + "\"></audio></td></tr>\n";
    }
    html += "</table>\n";
  }
  html += "</body>\n</html>\n";
  std::string file = outDir + "/listening.html";
  std::ofstream out(file, std::ios::trunc);
  out << html;
  if (!out) throw std::runtime_error("cannot write " + file);
  return file;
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
        double cellW = std::max({cell.thumbW, text.Width(name, Label(15, false)),
                                 text.Width(cell.output->display, Label(14, false))});
        if (x + cellW > kSheetWidth - kMargin && x > kMargin) {
          x = kMargin;
          y += rowHeight + kGap;
          rowHeight = 0;
        }
        cell.x = x + (cellW - cell.thumbW) / 2;
        cell.y = y;
        x += cellW + kGap;
        rowHeight = std::max(rowHeight, cell.thumbH + kLabelHeight + (cell.output->display.empty() ? 0 : kDisplayHeight));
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
        if (!cell.output->display.empty()) {
          TextStyle shown = Label(14, false);
          shown.colour = Hex(0x1B5E20);
          double shownW = text.Width(cell.output->display, shown);
          text.DrawAt(cr, cell.output->display, shown, cell.x + (cell.thumbW - shownW) / 2,
                      cell.y + cell.thumbH + kLabelHeight - 2);
        }
      }
    }
    std::string file = outDir + "/" + family.id + ".png";
    WritePng(canvas.surface.get(), file);
    written.push_back(file);
  }
  written.push_back(WriteListening(plan, store, outDir));
  return written;
}

}  // namespace assetgen
