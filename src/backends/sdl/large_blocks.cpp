#include "backends/sdl/large_blocks.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && !defined(__ANDROID__)
#include <sys/mman.h>
#if defined(MADV_HUGEPAGE)
#define HJ_LARGE_PAGES 1
#endif
#endif

namespace hj {

bool AdviseLargePages(void* block, std::size_t bytes) {
#ifdef HJ_LARGE_PAGES
  constexpr std::uintptr_t kPage = std::uintptr_t{2} << 20;
  if (!block) return false;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + kPage - 1) & ~(kPage - 1), end = (start + bytes) & ~(kPage - 1);
  if (end <= first) return false;
  return madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) == 0;
#else
  (void)block;
  (void)bytes;
  return false;
#endif
}

namespace {
// Advised before anything is written to them: a page already faulted in
// small stays small.
void* SDLCALL LargeMalloc(size_t bytes) {
  void* block = std::malloc(bytes);
  if (bytes >= kLargeBlock) AdviseLargePages(block, bytes);
  return block;
}

void* SDLCALL LargeCalloc(size_t count, size_t size) {
  void* block = std::calloc(count, size);
  if (block && size != 0 && count >= kLargeBlock / size) AdviseLargePages(block, count * size);
  return block;
}

void* SDLCALL LargeRealloc(void* block, size_t bytes) {
  void* moved = std::realloc(block, bytes);
  if (bytes >= kLargeBlock) AdviseLargePages(moved, bytes);
  return moved;
}

void SDLCALL LargeFree(void* block) { std::free(block); }

bool Install() {
#ifdef HJ_LARGE_PAGES
  // Whether the system gives large pages at all (a kernel without them
  // refuses the advice).
  {
    void* probe = std::malloc(kLargeBlock);
    const bool advised = AdviseLargePages(probe, kLargeBlock);
    std::free(probe);
    if (!advised) return false;
  }
  SDL_malloc_func om = nullptr, cm = nullptr;
  SDL_calloc_func oc = nullptr, cc = nullptr;
  SDL_realloc_func orr = nullptr, cr = nullptr;
  SDL_free_func of = nullptr, cf = nullptr;
  SDL_GetOriginalMemoryFunctions(&om, &oc, &orr, &of);
  SDL_GetMemoryFunctions(&cm, &cc, &cr, &cf);
  // SDL built for a system with a C library allocates through its malloc
  // (SDL's own allocator is for systems without one), so what it allocated
  // already may be freed through ours. Not where someone else's were set.
  auto same = [](auto a, auto b) { return reinterpret_cast<void*>(a) == reinterpret_cast<void*>(b); };
  if (!same(om, cm) || !same(oc, cc) || !same(orr, cr) || !same(of, cf)) return false;
  return SDL_SetMemoryFunctions(LargeMalloc, LargeCalloc, LargeRealloc, LargeFree) == 0;
#else
  return false;
#endif
}
}  // namespace

bool AdviseSdlLargeBlocks() {
  static const bool done = Install();
  return done;
}

}  // namespace hj
