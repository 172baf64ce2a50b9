#include "backends/sdl/text_renderer.h"

#include <algorithm>
#include <filesystem>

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
  TTF_Font* f = TTF_OpenFont((bold ? boldFile_ : regularFile_).c_str(), pixelSize);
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
