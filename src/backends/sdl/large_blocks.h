#pragma once
#include <cstddef>
#include <mutex>
#include <vector>

namespace hj {

// Large blocks that SDL frees (the pixels of a picture's copy at the
// screen's size: 32 MiB at 3840x2160) kept for the next allocation of about
// the same size. Every block of that size is mapped from the system on its
// own, so without this each new copy is mapped, faulted in page by page
// (8100 faults for one 4K copy) and zeroed, and each dropped one unmapped:
// about 40 ms of a scene change at 4K.
//
// Kept blocks never raise the process's peak: an allocation that no kept
// block serves first gives back kept blocks of at least its own size (all of
// them if they are fewer), so the memory in use plus the memory kept only
// grows when nothing is kept, and then it is the memory in use.
class LargeBlocks {
 public:
  // Blocks of `least` bytes or more are kept, at most `mostKept` of them.
  explicit LargeBlocks(std::size_t least = kLeast, std::size_t mostKept = kMostKept)
      : least_(least), mostKept_(mostKept) {}
  ~LargeBlocks();
  LargeBlocks(const LargeBlocks&) = delete;
  LargeBlocks& operator=(const LargeBlocks&) = delete;

  // As malloc, calloc, realloc and free of the C library, whose blocks these
  // are and stay: a block from any of them may be given to any other.
  void* Allocate(std::size_t bytes);
  void* AllocateZeroed(std::size_t count, std::size_t size);
  void* Reallocate(void* block, std::size_t bytes);
  void Free(void* block);

  // The blocks kept now and their bytes; allocations served by a kept block.
  std::size_t kept() const;
  std::size_t keptBytes() const;
  std::size_t reused() const;
  // Gives every kept block back.
  void Release();

  static constexpr std::size_t kLeast = std::size_t{1} << 20;
  static constexpr std::size_t kMostKept = 4;

 private:
  struct Kept {
    void* block;
    std::size_t bytes;  // usable
  };
  void* Take(std::size_t bytes);
  // Gives back kept blocks, the longest kept first, until `bytes` are given.
  void GiveBack(std::size_t bytes);

  const std::size_t least_, mostKept_;
  mutable std::mutex m_;
  std::vector<Kept> kept_;  // the longest kept first
  std::size_t keptBytes_ = 0, reused_ = 0;
};

// Makes SDL allocate through one process-wide LargeBlocks, once; later
// calls do nothing. False (and SDL left as it was) where SDL allocates
// through something other than the C library or another allocator was set.
bool ReuseSdlLargeBlocks();
// The process-wide one, once installed (for tests); null before.
LargeBlocks* SdlLargeBlocks();

}  // namespace hj
