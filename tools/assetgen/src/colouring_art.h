#pragma once
#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "art.h"
#include "text_render.h"

namespace assetgen {

// A teaching page of the colouring book: a large outlined letter, a word that
// starts with it, and a picture of the word, all as line art to colour.
struct ColouringPage {
  std::string name;     // store name under Colouring/
  std::string letter;   // the letter, alone
  std::string word;     // the word, with its vowel marks
  std::string meaning;  // Indonesian, for the contact sheet
  std::string picture;  // which drawing
};
const std::vector<ColouringPage>& ColouringPages();

// The colouring page's own art: its pages and its tool buttons.
std::vector<ArtItem> ColouringArtList();
bool IsColouringRecipe(const std::string& recipe);
// Draws it; the round buttons through the same recipe as the other buttons.
using RoundButtonFn = std::function<void(cairo_t*, const Rgba& base, const std::function<void(cairo_t*, const Rgba&)>& icon)>;
void RenderColouringArt(TextRenderer& text, cairo_t* cr, const std::string& recipe, const RoundButtonFn& roundButton);

}  // namespace assetgen
