#pragma once
#include <cstddef>

namespace hj {

// SDL's large blocks (the pixels of a picture's copy at the screen's size:
// 32 MiB at 3840x2160) are asked of the system in large pages where it has
// them. Every block of that size is mapped on its own; in small pages each
// new copy is faulted in 8100 times as SDL clears it (about 20 ms at 4K, at
// every change of scene), in large pages 16 times. The memory held is the
// same: nothing is kept beyond what SDL holds.

// Makes SDL allocate through the C library with that advice, once; later
// calls say what the first did. False (and SDL left as it was) where the
// system has no large pages to ask for or another allocator was set.
bool AdviseSdlLargeBlocks();

// Blocks of this many bytes or more are advised: the least that holds one
// whole large page wherever it starts.
constexpr std::size_t kLargeBlock = std::size_t{4} << 20;

// Advises the large pages that lie wholly within a block; false when none
// does or the system refused. For the allocator above, and tests.
bool AdviseLargePages(void* block, std::size_t bytes);

}  // namespace hj
