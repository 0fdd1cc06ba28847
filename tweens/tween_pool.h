#pragma once
// Where tweens live: blocks of one size class carved one after another from
// 2 MiB chunks that ask the kernel for huge pages. The tweens made together
// (a panel's, a crowd of markers') lie side by side, and a frame that steps a
// quarter of a million of them walks a few large pages instead of tens of
// thousands of small ones: the page-table walks, not the arithmetic, are what
// make a big tween list slow. Freed blocks go on their class's free list and are
// reused first; chunks are kept for the life of the process. Main thread only.
// Under AddressSanitizer every block goes to the plain heap instead.
#include <cstddef>

namespace Flen {

struct TweenPool {
    // Blocks are aligned to this (a tween's hot fields start a cache line).
    static constexpr std::size_t block_alignment = 64;
    static void* allocate(std::size_t size);
    static void release(void* block, std::size_t size) noexcept;
};

}  // namespace Flen
