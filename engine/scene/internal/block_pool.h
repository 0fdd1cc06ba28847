#pragma once
// Blocks of one size carved from large chunks, so that what is made one after
// another (the transforms of a scene, the behaviours of one type) lies side by
// side in memory and a frame that walks them streams through few cache lines.
// Freed blocks go on a free list and are reused first; chunks are kept for the
// life of the process. Main thread only, like the object table.
//
// Transforms have their own pool; every other component comes from a pool of
// its size class (16-byte steps up to 1 KiB; larger ones go to the heap).
// Under AddressSanitizer every block goes to the heap instead, so a use after
// destruction is still caught.
#include <cstddef>
#include <vector>

namespace engine {

class BlockPool {
public:
    explicit BlockPool(std::size_t block_size);
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool();

    void* allocate();
    void release(void* block) noexcept;
    std::size_t block_size() const { return size_; }
    // Chunks start on this boundary, so a block whose size is a multiple of it
    // is aligned to it too (on the heap path as well).
    static constexpr std::size_t block_alignment = 64;

    // The pools of components by size (nullptr: the size goes to the heap).
    static BlockPool* for_component(std::size_t size);

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    void grow();

    std::size_t size_;
    FreeBlock* free_ = nullptr;
    char* next_ = nullptr;  // the untouched rest of the newest chunk
    char* end_ = nullptr;
    std::vector<void*> chunks_;
};

}  // namespace engine
