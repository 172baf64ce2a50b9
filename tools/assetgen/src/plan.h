#pragma once
#include <string>
#include <vector>

#include "spelling.h"

namespace assetgen {

enum class OutputKind { Picture, Sound };

// How a picture of Arabic text is laid out on its card.
enum class CardStyle { Glyph, Word, Phrase };

// One file of the store and everything that decides its bytes (apart from the fonts,
// the voice and the generator itself).
struct Output {
  std::string path;    // store path without extension, e.g. "Pictures/aiu_green/ba"
  OutputKind kind = OutputKind::Picture;
  std::string recipe;  // "card", "speech", "art:<name>", "ad:<layout>:<name>", "synth:<name>"
  std::string text;    // what it shows or what it was made from
  std::string speech;  // what the voice reads (speech only)
  int width = 0;
  int height = 0;
  int variant = 0;     // cards: 0 dark ink, 1 highlight colour
  CardStyle style = CardStyle::Glyph;
  std::string sheet;   // contact sheet family
  std::string section; // heading on the sheet (the folder)
  std::string display; // the item's transliteration, for the sheets only (not an input)
  // Cards: the first letter is a carrier (أَ of أَبْ), drawn quieter than the letter it
  // carries; and the texts of the cards that share one font size (the largest that fits
  // every one of them), so the carrier is the same size on every card of the set.
  bool carrier = false;
  std::vector<std::string> sizeGroup;
  // Look-alike cards: the letters a letter is told apart from (their texts), so a letter
  // with no dots of its own can show where theirs would be.
  std::vector<std::string> lookAlikes;

  std::string File() const { return path + (kind == OutputKind::Picture ? ".png" : ".ogg"); }
  std::string InputsKey() const;  // every field that shapes the bytes, in one string
};

// Every file of the store, in a fixed order. Throws when two outputs would collide under
// the store's case-insensitive lookup.
std::vector<Output> BuildPlan(const std::vector<SpellingRow>& spelling);

// Contact sheet families in the order they are drawn, with their file names.
struct SheetFamily {
  std::string id;
  std::string title;
};
const std::vector<SheetFamily>& SheetFamilies();

}  // namespace assetgen
