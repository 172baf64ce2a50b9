#pragma once
#include <string>

namespace assetgen {

// The font files the pictures are drawn with, found through the system's fontconfig.
struct Fonts {
  std::string arabic;      // Scheherazade Bold: shaped Arabic, marks close to their letters
  std::string latin;       // Andika Regular: labels on the contact sheets
  std::string latinBold;   // Andika Bold: wordmarks of the promotion pictures
  std::string identity;    // hash of the three files' bytes
};

// Throws MissingDependency naming the package when a font is not installed.
Fonts FindFonts();

// Family names as registered in the private font set of the renderer.
inline constexpr const char* kArabicFamily = "Scheherazade";
inline constexpr const char* kLatinFamily = "Andika";

}  // namespace assetgen
