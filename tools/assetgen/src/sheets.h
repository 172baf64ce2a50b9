#pragma once
#include <string>
#include <vector>

#include "plan.h"
#include "text_render.h"

namespace assetgen {

// One PNG per family of pictures, read back from the built store, every cell labelled
// with its store name: for checking the Arabic and the art at a glance.
// Returns the files written.
std::vector<std::string> WriteSheets(TextRenderer& text, const std::vector<Output>& plan, const std::string& store,
                                     const std::string& outDir);

}  // namespace assetgen
