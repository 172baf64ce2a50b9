#pragma once
#include <string>
#include <vector>

#include "plan.h"
#include "spelling.h"
#include "text_render.h"

namespace assetgen {

// The look-alike letters' cards: every letter on a card (LookAlike/letters/<name>) and
// the same card with its dots lit (LookAlike/dots/<name>; a letter without dots marks
// the empty places where its look-alikes have theirs).
void AddLookAlikeOutputs(std::vector<Output>& plan, const std::vector<SpellingRow>& spelling);

// Draws one of those; false when the recipe is not one of them.
bool RenderLookAlike(TextRenderer& text, const Output& output, const std::string& file);

namespace palette {
inline constexpr Rgba kDotLit = Hex(0xFF6F00);
inline constexpr Rgba kDotGlow = Hex(0xFFE082, 0.85);
}  // namespace palette

}  // namespace assetgen
