#include "backends/sdl/large_blocks.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__GLIBC__)
#include <malloc.h>
#define HJ_BLOCK_SIZES 1
#endif

namespace hj {

namespace {
// The bytes a block of the C library holds; 0 where the library does not
// say, and then nothing is kept.
std::size_t Usable(void* block) {
#ifdef HJ_BLOCK_SIZES
  return malloc_usable_size(block);
#else
  (void)block;
  return 0;
#endif
}
}  // namespace

LargeBlocks::~LargeBlocks() { Release(); }

void* LargeBlocks::Take(std::size_t bytes) {
  // The smallest kept block that holds it with little to spare: a large
  // block given out for a small need would be memory in use for nothing.
  auto best = kept_.end();
  for (auto it = kept_.begin(); it != kept_.end(); ++it)
    if (it->bytes >= bytes && it->bytes - bytes <= bytes / 8 && (best == kept_.end() || it->bytes < best->bytes))
      best = it;
  if (best == kept_.end()) return nullptr;
  void* block = best->block;
  keptBytes_ -= best->bytes;
  kept_.erase(best);
  ++reused_;
  return block;
}

void LargeBlocks::GiveBack(std::size_t bytes) {
  std::size_t given = 0;
  auto it = kept_.begin();
  for (; it != kept_.end() && given < bytes; ++it) {
    given += it->bytes;
    keptBytes_ -= it->bytes;
    std::free(it->block);
  }
  kept_.erase(kept_.begin(), it);
}

void* LargeBlocks::Allocate(std::size_t bytes) {
  if (bytes >= least_) {
    std::lock_guard lock(m_);
    if (void* block = Take(bytes)) return block;
    GiveBack(bytes);
  }
  return std::malloc(bytes);
}

void* LargeBlocks::AllocateZeroed(std::size_t count, std::size_t size) {
  if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) return nullptr;
  const std::size_t bytes = count * size;
  if (bytes >= least_) {
    std::lock_guard lock(m_);
    if (void* block = Take(bytes)) {
      std::memset(block, 0, bytes);
      return block;
    }
    GiveBack(bytes);
  }
  return std::calloc(count, size);
}

void* LargeBlocks::Reallocate(void* block, std::size_t bytes) {
  if (bytes >= least_) {
    std::lock_guard lock(m_);
    GiveBack(bytes);
  }
  return std::realloc(block, bytes);
}

void LargeBlocks::Free(void* block) {
  if (!block) return;
  const std::size_t bytes = Usable(block);
  if (bytes < least_) {
    std::free(block);
    return;
  }
  std::lock_guard lock(m_);
  kept_.push_back({block, bytes});
  keptBytes_ += bytes;
  if (kept_.size() > mostKept_) {
    keptBytes_ -= kept_.front().bytes;
    std::free(kept_.front().block);
    kept_.erase(kept_.begin());
  }
}

std::size_t LargeBlocks::kept() const {
  std::lock_guard lock(m_);
  return kept_.size();
}

std::size_t LargeBlocks::keptBytes() const {
  std::lock_guard lock(m_);
  return keptBytes_;
}

std::size_t LargeBlocks::reused() const {
  std::lock_guard lock(m_);
  return reused_;
}

void LargeBlocks::Release() {
  std::lock_guard lock(m_);
  GiveBack(std::numeric_limits<std::size_t>::max());
}

namespace {
// Never destroyed: SDL may free a block after static destructors ran.
LargeBlocks* installed = nullptr;

void* SDLCALL BlockMalloc(size_t bytes) { return installed->Allocate(bytes); }
void* SDLCALL BlockCalloc(size_t count, size_t size) { return installed->AllocateZeroed(count, size); }
void* SDLCALL BlockRealloc(void* block, size_t bytes) { return installed->Reallocate(block, bytes); }
void SDLCALL BlockFree(void* block) { installed->Free(block); }

bool Install() {
#ifdef HJ_BLOCK_SIZES
  SDL_malloc_func om = nullptr, cm = nullptr;
  SDL_calloc_func oc = nullptr, cc = nullptr;
  SDL_realloc_func orr = nullptr, cr = nullptr;
  SDL_free_func of = nullptr, cf = nullptr;
  SDL_GetOriginalMemoryFunctions(&om, &oc, &orr, &of);
  SDL_GetMemoryFunctions(&cm, &cc, &cr, &cf);
  // SDL built for a C library of its own allocates through that library's
  // malloc (its own allocator is for systems without one), so what it has
  // allocated already may be freed through us. Not where someone else's
  // functions were set.
  auto same = [](auto a, auto b) { return reinterpret_cast<void*>(a) == reinterpret_cast<void*>(b); };
  if (!same(om, cm) || !same(oc, cc) || !same(orr, cr) || !same(of, cf)) return false;
  installed = new LargeBlocks();
  if (SDL_SetMemoryFunctions(BlockMalloc, BlockCalloc, BlockRealloc, BlockFree) != 0) {
    delete installed;
    installed = nullptr;
    return false;
  }
  return true;
#else
  return false;
#endif
}
}  // namespace

bool ReuseSdlLargeBlocks() {
  static const bool done = Install();
  return done;
}

LargeBlocks* SdlLargeBlocks() { return installed; }

}  // namespace hj
