#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/sanitizer.h"
#include "tweens/tween_pool.h"

namespace {

using Flen::TweenPool;

bool aligned(const void* p) { return uintptr_t(p) % TweenPool::block_alignment == 0; }

// Every size, pooled or not, comes back aligned for a tween's hot line.
TEST(TweenPool, BlocksAreAlignedForEverySize) {
    for (std::size_t size : {std::size_t(64), std::size_t(320), std::size_t(2048),
                             std::size_t(4096)}) {
        void* a = TweenPool::allocate(size);
        void* b = TweenPool::allocate(size);
        EXPECT_TRUE(aligned(a) && aligned(b)) << size;
        EXPECT_NE(a, b) << size;
        TweenPool::release(b, size);
        TweenPool::release(a, size);
    }
}

// Tweens made one after another lie side by side; a released block is reused first.
TEST(TweenPool, BlocksOfAClassLieSideBySideAndAreReused) {
    if (engine::address_sanitizer) GTEST_SKIP() << "blocks come from the plain heap";
    constexpr std::size_t size = 320;
    std::vector<char*> blocks;
    for (int i = 0; i < 8; ++i) blocks.push_back(static_cast<char*>(TweenPool::allocate(size)));
    int adjacent = 0;
    for (size_t i = 1; i < blocks.size(); ++i) adjacent += blocks[i] == blocks[i - 1] + size;
    EXPECT_GE(adjacent, 6);  // at most one step into a new chunk
    TweenPool::release(blocks[3], size);
    EXPECT_EQ(TweenPool::allocate(size), blocks[3]);
    for (char* b : blocks) TweenPool::release(b, size);
}

}  // namespace
