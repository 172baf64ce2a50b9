#pragma once
#include <string>

#include "draw.h"
#include "plan.h"
#include "text_render.h"

namespace assetgen {

// A picture of Arabic text on a light card: dark ink for variant 0, the highlight colour
// for variant 1, large and centred: drawn (DrawCardPicture) and written.
Canvas DrawCardPicture(TextRenderer& text, const Output& output);
void RenderCard(TextRenderer& text, const Output& output, const std::string& file);

}  // namespace assetgen
