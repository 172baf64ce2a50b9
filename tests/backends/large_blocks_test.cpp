#include "backends/sdl/large_blocks.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "backends/sdl/canvas.h"

namespace hj {
namespace {

// Whether the system's map of this process marks the memory at `at` as
// asked for in large pages (the "hg" flag of its mapping).
bool MarkedLarge(const void* at) {
  std::ifstream maps("/proc/self/smaps");
  const auto address = reinterpret_cast<std::uintptr_t>(at);
  std::string line;
  bool inside = false;
  while (std::getline(maps, line)) {
    unsigned long from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-') {
      inside = address >= from && address < to;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line.find(" hg") != std::string::npos;
  }
  return false;
}

TEST(LargeBlocks, OnlyWholeLargePagesWithinABlockAreAdvised) {
  if (!AdviseSdlLargeBlocks()) GTEST_SKIP() << "no large pages on this system";
  constexpr std::size_t kPage = std::size_t{2} << 20;
  // Mapped on its own, from a page boundary.
  std::unique_ptr<std::uint8_t, decltype(&std::free)> block(static_cast<std::uint8_t*>(std::malloc(5 * kPage)),
                                                              &std::free);
  ASSERT_TRUE(block);
  std::uint8_t* start = block.get();
  std::uint8_t* first = start + (kPage - reinterpret_cast<std::uintptr_t>(start) % kPage) % kPage;
  // Too short to hold a whole large page wherever it starts.
  EXPECT_FALSE(AdviseLargePages(first + 1, kPage));
  EXPECT_FALSE(AdviseLargePages(nullptr, 4 * kPage));
  EXPECT_FALSE(MarkedLarge(first));
  ASSERT_TRUE(AdviseLargePages(first + 1, 3 * kPage));
  EXPECT_FALSE(MarkedLarge(first)) << "a page only partly within the range";
  EXPECT_TRUE(MarkedLarge(first + kPage));
  EXPECT_TRUE(MarkedLarge(first + 2 * kPage + kPage - 1));
  EXPECT_FALSE(MarkedLarge(first + 3 * kPage)) << "past the range's last whole page";
}

// What SDL allocates for a large copy is asked for in large pages, and every
// copy starts as clear as ever. (Whether a small block's memory is marked
// depends on where the C library found it, so it is not asked.)
TEST(LargeBlocks, SdlsLargeTexturesAreAskedForInLargePages) {
  SoftwareCanvas canvas(64, 64);  // makes SDL allocate through ours
  if (!AdviseSdlLargeBlocks()) GTEST_SKIP() << "no large pages on this system";
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> target(
      SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer(SDL_CreateSoftwareRenderer(target.get()),
                                                                 SDL_DestroyRenderer);
  ASSERT_TRUE(renderer);
  struct Case {
    int w, h;
    bool large;
  };
  for (const Case& c : {Case{3840, 2160, true}, Case{1024, 1024, true}, Case{1000, 1000, false}, Case{64, 64, false}}) {
    for (int round = 0; round < 2; ++round) {  // a second copy of the size, where the first was
      std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> t(
          SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, c.w, c.h),
          SDL_DestroyTexture);
      ASSERT_TRUE(t);
      void* p = nullptr;
      int pitch = 0;
      ASSERT_EQ(SDL_LockTexture(t.get(), nullptr, &p, &pitch), 0);
      auto* px = static_cast<std::uint8_t*>(p);
      const std::size_t bytes = static_cast<std::size_t>(pitch) * c.h;
      EXPECT_TRUE(std::all_of(px, px + bytes, [](std::uint8_t v) { return v == 0; })) << c.w << "x" << c.h;
      // The middle of the pixels lies on a whole large page when the block is large.
      if (c.large) {
        EXPECT_TRUE(MarkedLarge(px + bytes / 2)) << c.w << "x" << c.h;
      }
      std::memset(px, 0x5a, bytes);
      SDL_UnlockTexture(t.get());
    }
  }
}

}  // namespace
}  // namespace hj
