#include "tweens/tween_pool.h"

#include <sys/mman.h>

#include <array>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/sanitizer.h"

namespace Flen {
namespace {

constexpr bool pooled = !engine::address_sanitizer;
constexpr std::size_t chunk_bytes = std::size_t(2) << 20;  // one huge page
constexpr std::size_t class_step = TweenPool::block_alignment;
constexpr std::size_t class_count = 32;  // up to 2 KiB; larger tweens go to the heap

struct SizeClass {
    struct FreeBlock {
        FreeBlock* next;
    };
    FreeBlock* free = nullptr;
    char* next = nullptr;  // the untouched rest of the newest chunk
    char* end = nullptr;

    void* allocate(std::size_t size) {
        if (FreeBlock* b = free) {
            free = b->next;
            return b;
        }
        if (std::size_t(end - next) < size) grow(size);
        void* b = next;
        next += size;
        return b;
    }
    void release(void* block) {
        auto* b = static_cast<FreeBlock*>(block);
        b->next = free;
        free = b;
    }
    void grow(std::size_t size) {
        void* chunk = std::aligned_alloc(chunk_bytes, chunk_bytes);
        if (!chunk) throw std::bad_alloc();
        // Only a hint: without huge pages the chunk still works, just slower.
        madvise(chunk, chunk_bytes, MADV_HUGEPAGE);
        next = static_cast<char*>(chunk);
        end = next + chunk_bytes / size * size;
    }
};

// Made on first use and never destroyed, so a tween released late still finds it.
std::array<SizeClass, class_count>& classes() {
    static auto* c = new std::array<SizeClass, class_count>{};
    return *c;
}

std::size_t class_of(std::size_t size) { return (size + class_step - 1) / class_step; }

}  // namespace

void* TweenPool::allocate(std::size_t size) {
    const std::size_t c = class_of(size);
    if (!pooled || c == 0 || c > class_count)
        return ::operator new(size, std::align_val_t(block_alignment));
    return classes()[c - 1].allocate(c * class_step);
}

void TweenPool::release(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = class_of(size);
    if (!pooled || c == 0 || c > class_count) {
        ::operator delete(block, std::align_val_t(block_alignment));
        return;
    }
    classes()[c - 1].release(block);
}

}  // namespace Flen
