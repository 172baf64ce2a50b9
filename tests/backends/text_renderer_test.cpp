// The text renderer keeps a bounded number of font sizes open: a window
// resized for an hour draws at every size, and each open size holds a file.
#include <gtest/gtest.h>

#include <filesystem>

#include "backends/sdl/text_renderer.h"

namespace hj {
namespace {

std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) n += e.exists() ? 1 : 0;
  return n;
}

TEST(TextRenderer, KeepsABoundedNumberOfSizesOpen) {
  TextRenderer text;
  if (!text.available()) GTEST_SKIP() << "no Andika font";
  const std::size_t before = OpenDescriptors();
  for (int size = 8; size < 128; ++size) {
    auto s = text.Render("ba", size, size % 2 == 0, 0, 0, SDL_Color{0, 0, 0, 255});
    ASSERT_NE(s, nullptr) << size;
    EXPECT_LE(text.openFonts(), TextRenderer::kMaxOpenFonts);
  }
  EXPECT_LE(OpenDescriptors(), before + TextRenderer::kMaxOpenFonts);
  // A size closed for a newer one opens again, as large as before.
  auto again = text.Render("ba", 8, false, 0, 0, SDL_Color{0, 0, 0, 255});
  auto big = text.Render("ba", 100, false, 0, 0, SDL_Color{0, 0, 0, 255});
  ASSERT_NE(again, nullptr);
  ASSERT_NE(big, nullptr);
  EXPECT_LT(again->h, big->h);
}

}  // namespace
}  // namespace hj
