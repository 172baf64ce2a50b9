#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace hj {

// Lays out and rasterises UTF-8 text with the Andika typeface through
// SDL_ttf, in the colour asked for (the canvas caches the result: a baked
// colour blends much faster than a tinted texture).
class TextRenderer {
 public:
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // False when no Andika file could be opened; text then draws nothing.
  bool available();
  // The font file in use (for messages).
  const std::string& fontFile() const { return regularFile_; }

  struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

  // A rendering of the text at pixelSize in an opaque colour; wrapWidth > 0
  // wraps at that width, aligning lines by align (-1, 0, 1). Null for empty
  // text or when no font is available.
  SurfacePtr Render(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align, SDL_Color color);

  // More text than any interface element can show is cut before it reaches
  // the font library (whose wrapping recurses and grows with the square of
  // the length).
  static constexpr std::size_t kMaxTextBytes = 4096;
  static std::string Cut(const std::string& text);

  // Sizes kept open at once (each holds a file and its glyph cache); the
  // one used longest ago is closed for a new one, so resizing a window for
  // an hour does not pile up open files.
  static constexpr std::size_t kMaxOpenFonts = 12;
  std::size_t openFonts() const { return fonts_.size(); }

 private:
  struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
  };

  TTF_Font* Font(int pixelSize, bool bold);

  // A font file mapped once for every size opened from it: the font library
  // reads its tables and glyphs straight from memory, where through a file
  // each read is a seek and a system call. Only the pages it touches are
  // read in.
  class MappedFile {
   public:
    MappedFile() = default;
    explicit MappedFile(const std::string& file);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const void* data() const { return data_; }
    std::size_t size() const { return size_; }

   private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
  };
  SDL_RWops* OpenFile(bool bold);

  bool ttfReady_ = false;
  bool searched_ = false;
  std::string regularFile_, boldFile_;
  struct OpenFont {
    std::unique_ptr<TTF_Font, FontDeleter> font;
    std::uint64_t lastUse = 0;
  };
  // Declared before the fonts, which read from them until they close.
  std::unique_ptr<MappedFile> regularMap_, boldMap_;
  std::map<std::pair<int, bool>, OpenFont> fonts_;
  std::uint64_t uses_ = 0;
};

// Where the Andika files are looked for, first match wins.
std::string FindAndikaFile(bool bold);

}  // namespace hj
