/*
 * Hands out fixed-size blocks, first from a list of released ones, then from the unused rest of
 * the newest chunk, and gets a new chunk when both run out. Component sizes are mapped to a shared
 * set of pools, one per 16-byte step. With pooling off, allocation and release both go straight to
 * the heap, so the two must test the same flag.
 */
#include "engine/scene/internal/block_pool.h"

#include <array>
#include <memory>
#include <new>

#include "engine/core/sanitizer.h"

namespace engine {
namespace {

constexpr bool pooled = !address_sanitizer;

constexpr std::size_t chunk_bytes = 64 * 1024;
constexpr std::size_t class_step = 16;
constexpr std::size_t class_count = 64;  // up to 1 KiB

}  // namespace

// Rounds up to a 16-byte step: 40 becomes 48. This also leaves room for the free list's link.
BlockPool::BlockPool(std::size_t block_size)
    : size_((block_size + class_step - 1) / class_step * class_step) {}

BlockPool::~BlockPool() {
    for (void* c : chunks_) ::operator delete(c, std::align_val_t(block_alignment));
}

void BlockPool::grow() {
    // A 48-byte block gives 1365 to a chunk; above 4096 bytes the floor of 16 applies and the
    // chunk exceeds 64 KiB.
    const std::size_t blocks = chunk_bytes / size_ < 16 ? 16 : chunk_bytes / size_;
    char* chunk =
        static_cast<char*>(::operator new(blocks * size_, std::align_val_t(block_alignment)));
    chunks_.push_back(chunk);
    next_ = chunk;
    end_ = chunk + blocks * size_;
}

void* BlockPool::allocate() {
    if (!pooled) return ::operator new(size_, std::align_val_t(block_alignment));
    if (FreeBlock* b = free_) {
        free_ = b->next;
        return b;
    }
    // Both pointers start null, so the first allocation also grows. The chunk holds whole blocks,
    // so the step lands exactly on the end.
    if (next_ == end_) grow();
    void* b = next_;
    next_ += size_;
    return b;
}

void BlockPool::release(void* block) noexcept {
    if (!block) return;
    if (!pooled) {
        ::operator delete(block, std::align_val_t(block_alignment));
        return;
    }
    // The link overwrites the start of the block, so the object in it must already be destroyed.
    auto* b = static_cast<FreeBlock*>(block);
    b->next = free_;
    free_ = b;
}

BlockPool* BlockPool::for_component(std::size_t size) {
    // Made on first use and never destroyed: components of static lifetime
    // (none should exist, but a test may hold one) can still be released.
    static auto* pools = [] {
        auto* p = new std::array<BlockPool*, class_count>{};
        for (std::size_t i = 0; i < class_count; ++i) (*p)[i] = new BlockPool((i + 1) * class_step);
        return p;
    }();
    // Size 17 gives class 2, the 32-byte pool; 1025 gives 65, beyond the last class.
    const std::size_t c = (size + class_step - 1) / class_step;
    if (c == 0 || c > class_count) return nullptr;
    return (*pools)[c - 1];
}

}  // namespace engine
