#pragma once
#include <optional>
#include <string>

namespace hj {

struct Options {
  bool headless = false;
  std::optional<long long> frames;
  int width = 1280, height = 720;
  bool sizeGiven = false;
  bool fullscreen = false;
  std::string scene;
  std::optional<int> category, index, seed;
  std::string replay, dump, screenshot;
  bool debug = false, editor = false;
  std::optional<bool> network;
  std::string resources;
  // The desktop's offline ad and consent layers: "none" or "test".
  std::string ads = "none";
  std::string overlay;  // a teacher's own files, over the store's
  bool help = false;
  bool version = false;
};

inline constexpr long long kMaxSizeSide = 7680;
inline constexpr long long kMaxSizePixels = 7680LL * 4320;

// Parses the command line; on a bad option or value, returns nothing and
// sets error to one line.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();

}  // namespace hj
