#pragma once
#include <string>
#include <vector>

#include "plan.h"
#include "text_render.h"

namespace assetgen {

// One PNG per family of pictures, read back from the built store, every cell labelled
// with its store name and display text: for checking the Arabic and the art at a glance.
// And listening.html beside them: every spoken clip with its display text, its Arabic as
// shown and as spoken, the phonemes the voice said (from the store's manifest) and a
// player for the clip in the store. Returns the files written.
std::vector<std::string> WriteSheets(TextRenderer& text, const std::vector<Output>& plan, const std::string& store,
                                     const std::string& outDir);

}  // namespace assetgen
