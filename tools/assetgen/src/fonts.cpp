#include "fonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

#include "errors.h"
#include "hash.h"

namespace assetgen {

namespace {

std::string FindFile(const char* family, const char* style, const char* package) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* found = FcFontList(nullptr, pattern, objects);
  std::string file;
  // Several files may match (e.g. a copy in a second folder); the first in path order
  // keeps the choice stable.
  for (int i = 0; found && i < found->nfont; ++i) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &path) == FcResultMatch) {
      std::string p = reinterpret_cast<const char*>(path);
      if (file.empty() || p < file) file = p;
    }
  }
  if (found) FcFontSetDestroy(found);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (file.empty()) {
    throw MissingDependency(std::string("the font ") + family + " " + style +
                            " is not installed; install the Debian package " + package);
  }
  return file;
}

}  // namespace

Fonts FindFonts() {
  if (!FcInit()) throw MissingDependency("fontconfig cannot start; install the Debian package fontconfig");
  Fonts fonts;
  fonts.arabic = FindFile("Scheherazade", "Bold", "fonts-sil-scheherazade");
  fonts.latin = FindFile("Andika", "Regular", "fonts-sil-andika");
  fonts.latinBold = FindFile("Andika", "Bold", "fonts-sil-andika");
  Hasher h;
  for (const auto* f : {&fonts.arabic, &fonts.latin, &fonts.latinBold}) h.Add(HashFile(*f));
  fonts.identity = h.Hex();
  return fonts;
}

}  // namespace assetgen
