#pragma once
#include <string>
#include <vector>

#include "draw.h"
#include "plan.h"
#include "text_render.h"

namespace assetgen {

// A piece of interface art, a prop or a promotion picture, drawn with cairo.
struct ArtItem {
  std::string path;
  std::string recipe;
  int width;
  int height;
  std::string description;
};

const std::vector<ArtItem>& ArtList();

// The names of the promotion pictures under Ads/Banner/ and Ads/Box/.
const std::vector<std::string>& PromotionNames();

// Draws the art an output's recipe names (DrawArt) and writes it. Throws for an unknown
// recipe.
Canvas DrawArt(TextRenderer& text, const Output& output);
void RenderArt(TextRenderer& text, const Output& output, const std::string& file);

}  // namespace assetgen
