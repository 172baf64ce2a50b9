#include "backends/sdl/text_renderer.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define HJ_MAP_FONTS 1
#endif

namespace hj {

std::string FindAndikaFile(bool bold) {
  // Debian's fonts-sil-andika; older releases named the files by style letter.
  static const char* const kRegular[] = {"/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
                                         "/usr/share/fonts/truetype/andika/Andika-R.ttf"};
  static const char* const kBold[] = {"/usr/share/fonts/truetype/andika/Andika-Bold.ttf",
                                      "/usr/share/fonts/truetype/andika/Andika-B.ttf"};
  std::error_code ec;
  for (const char* f : bold ? kBold : kRegular)
    if (std::filesystem::is_regular_file(f, ec)) return f;
  return {};
}

TextRenderer::MappedFile::MappedFile(const std::string& file) {
#ifdef HJ_MAP_FONTS
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT_MAX) {
    void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      data_ = p;
      size_ = static_cast<std::size_t>(st.st_size);
    }
  }
  ::close(fd);
#else
  (void)file;
#endif
}

TextRenderer::MappedFile::~MappedFile() {
#ifdef HJ_MAP_FONTS
  if (data_) ::munmap(data_, size_);
#endif
}

SDL_RWops* TextRenderer::OpenFile(bool bold) {
  const std::string& file = bold ? boldFile_ : regularFile_;
  std::unique_ptr<MappedFile>& map = bold ? boldMap_ : regularMap_;
  if (!map) map = std::make_unique<MappedFile>(file);
  // Where the file cannot be mapped (or on the web, whose files are in memory already), through the file.
  if (!map->data()) return SDL_RWFromFile(file.c_str(), "rb");
  return SDL_RWFromConstMem(map->data(), static_cast<int>(map->size()));
}

TextRenderer::TextRenderer() { ttfReady_ = TTF_Init() == 0; }

TextRenderer::~TextRenderer() {
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
}

bool TextRenderer::available() {
  if (!searched_) {
    searched_ = true;
    regularFile_ = FindAndikaFile(false);
    boldFile_ = FindAndikaFile(true);
    if (boldFile_.empty()) boldFile_ = regularFile_;
  }
  return ttfReady_ && !regularFile_.empty();
}

TTF_Font* TextRenderer::Font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) {
    it->second.lastUse = ++uses_;
    return it->second.font.get();
  }
  if (fonts_.size() >= kMaxOpenFonts)
    fonts_.erase(std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    }));
  SDL_RWops* rw = OpenFile(bold);
  TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_.emplace(key, OpenFont{std::unique_ptr<TTF_Font, FontDeleter>(f), ++uses_});
  return f;
}

std::string TextRenderer::Cut(const std::string& text) {
  if (text.size() <= kMaxTextBytes) return text;
  // Cut at a character boundary: never inside a UTF-8 sequence.
  std::size_t end = kMaxTextBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

TextRenderer::SurfacePtr TextRenderer::Render(const std::string& fullText, int pixelSize, bool bold, int wrapWidth,
                                              int align, SDL_Color color) {
  const std::string text = Cut(fullText);
  if (text.empty() || pixelSize <= 0 || !available()) return nullptr;
  if (pixelSize > 1000) pixelSize = 1000;
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return nullptr;
  color.a = 255;
  if (wrapWidth > 0) {
    TTF_SetFontWrappedAlign(font, align < 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                              : TTF_WRAPPED_ALIGN_CENTER);
    return SurfacePtr(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, static_cast<Uint32>(wrapWidth)));
  }
  return SurfacePtr(TTF_RenderUTF8_Blended(font, text.c_str(), color));
}

}  // namespace hj
