#include "backends/sdl/large_blocks.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "backends/sdl/canvas.h"

namespace hj {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(LargeBlocks, AFreedBlockServesTheNextOfItsSizeAndIsZeroedWhenAskedSo) {
  LargeBlocks blocks(kMiB, 4);
  auto* a = static_cast<std::uint8_t*>(blocks.Allocate(8 * kMiB));
  ASSERT_NE(a, nullptr);
  std::memset(a, 0xab, 8 * kMiB);
  blocks.Free(a);
  EXPECT_EQ(blocks.kept(), 1u);
  EXPECT_GE(blocks.keptBytes(), 8 * kMiB);
  // Of about that size: served by it, zeroed as calloc's would be.
  auto* b = static_cast<std::uint8_t*>(blocks.AllocateZeroed(1, 8 * kMiB - 100));
  EXPECT_EQ(b, a);
  EXPECT_EQ(blocks.reused(), 1u);
  EXPECT_EQ(blocks.kept(), 0u);
  EXPECT_TRUE(std::all_of(b, b + 8 * kMiB - 100, [](std::uint8_t v) { return v == 0; }));
  blocks.Free(b);
  // Much smaller, or larger: not served by it.
  void* small = blocks.Allocate(2 * kMiB);
  EXPECT_NE(small, b);
  EXPECT_EQ(blocks.reused(), 1u);
  blocks.Free(small);
  // Below the least size blocks are not kept at all.
  void* tiny = blocks.Allocate(1000);
  blocks.Free(tiny);
  EXPECT_LE(blocks.kept(), 1u);
  blocks.Release();
  EXPECT_EQ(blocks.kept(), 0u);
  EXPECT_EQ(blocks.keptBytes(), 0u);
}

// However blocks come and go, what is in use plus what is kept never passes
// the most that was in use: keeping blocks does not raise the peak.
TEST(LargeBlocks, KeptBlocksNeverRaiseThePeak) {
  struct Step {
    bool allocate;
    std::size_t mib;  // allocate: the size; free: which live block (by age)
  };
  const std::vector<std::vector<Step>> cases = {
      // A scene's copies dropped, the next scene's made of the same size.
      {{true, 32}, {true, 11}, {false, 0}, {false, 0}, {true, 32}, {true, 11}},
      // Dropped, then something of another size comes first.
      {{true, 32}, {false, 0}, {true, 5}, {true, 32}, {true, 40}},
      // More dropped than are kept; then sizes nothing kept serves.
      {{true, 3}, {true, 4}, {true, 5}, {true, 6}, {true, 7}, {false, 0}, {false, 0}, {false, 0}, {false, 0},
       {false, 0}, {true, 20}, {true, 2}, {true, 7}},
      // Growing a little each time (a picture that grows).
      {{true, 10}, {false, 0}, {true, 11}, {false, 0}, {true, 12}, {false, 0}, {true, 13}},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    LargeBlocks blocks(kMiB, 4);
    std::vector<std::pair<void*, std::size_t>> live;
    std::size_t inUse = 0, most = 0;
    for (const Step& s : cases[c]) {
      if (s.allocate) {
        void* p = blocks.Allocate(s.mib * kMiB);
        ASSERT_NE(p, nullptr);
        live.push_back({p, s.mib * kMiB});
        inUse += s.mib * kMiB;
      } else {
        ASSERT_LT(s.mib, live.size());
        blocks.Free(live[s.mib].first);
        inUse -= live[s.mib].second;
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(s.mib));
      }
      most = std::max(most, inUse);
      // Kept blocks hold at most a page more than was asked of them.
      EXPECT_LE(inUse + blocks.keptBytes(), most + blocks.kept() * 8192) << "case " << c;
      EXPECT_LE(blocks.kept(), 4u) << "case " << c;
    }
    for (auto& [p, _] : live) blocks.Free(p);
  }
}

// SDL's own: a dropped copy's pixels serve the next copy of that size, and
// the new copy starts as clear as a fresh one.
TEST(LargeBlocks, SdlsDroppedTextureServesTheNextOfItsSize) {
  SoftwareCanvas canvas(64, 64);  // makes SDL allocate through the kept blocks
  LargeBlocks* blocks = SdlLargeBlocks();
#if defined(__GLIBC__)
  ASSERT_NE(blocks, nullptr);
#endif
  if (!blocks) GTEST_SKIP() << "SDL's blocks are not kept on this system";
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> target(
      SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer(SDL_CreateSoftwareRenderer(target.get()),
                                                                 SDL_DestroyRenderer);
  ASSERT_TRUE(renderer);
  auto make = [&] {
    return SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 1024, 1024);
  };
  auto pixels = [](SDL_Texture* t) {
    void* p = nullptr;
    int pitch = 0;
    EXPECT_EQ(SDL_LockTexture(t, nullptr, &p, &pitch), 0);
    SDL_UnlockTexture(t);
    return static_cast<std::uint8_t*>(p);
  };
  blocks->Release();
  const std::size_t before = blocks->reused();
  SDL_Texture* first = make();
  ASSERT_NE(first, nullptr);
  std::uint8_t* at = pixels(first);
  std::memset(at, 0x5a, 1024 * 1024 * 4);
  SDL_DestroyTexture(first);
  EXPECT_GE(blocks->kept(), 1u);
  SDL_Texture* second = make();
  ASSERT_NE(second, nullptr);
  EXPECT_GT(blocks->reused(), before);
  std::uint8_t* again = pixels(second);
  EXPECT_TRUE(std::all_of(again, again + 1024 * 1024 * 4, [](std::uint8_t v) { return v == 0; }));
  SDL_DestroyTexture(second);
  blocks->Release();
}

}  // namespace
}  // namespace hj
