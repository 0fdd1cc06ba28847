/*
 * Replaces the program's global operator new and delete so that heap traffic made through them can
 * be counted. The operators forward to a few helpers that bump one of two shared atomic counters
 * and then call malloc, posix_memalign or free. A caller reads a counter before and after a
 * stretch of code and takes the difference, since nothing here resets them.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
namespace {

// Constant-initialized, so allocations made by static constructors before main are counted too.
std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_deallocations{0};

// Counts once per call, before the first attempt, so retries add nothing and a request that ends
// in bad_alloc is still counted.
void* allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhaustion here, while operator new must
    // return a non-null pointer.
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        // The handler may free memory, throw or install another handler; if it returns, malloc is
        // tried again.
        handler();
    }
}

void* allocate_aligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(align);
    // posix_memalign rejects alignments below the pointer size: with 8-byte pointers, a request
    // for 4 is raised to 8, while 64 stays as it is.
    if (a < sizeof(void*)) a = sizeof(void*);
    if (size == 0) size = 1;
    for (;;) {
        void* p = nullptr;
        if (posix_memalign(&p, a, size) == 0) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// Goes through the throwing version, so the new-handler still runs before null is returned.
void* allocate_nothrow(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* allocate_aligned_nothrow(std::size_t size, std::align_val_t align) noexcept {
    try {
        return allocate_aligned(size, align);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void release(void* p) noexcept {
    // Deleting null is legal and frees nothing, so it is not counted.
    if (!p) return;
    g_deallocations.fetch_add(1, std::memory_order_relaxed);
    // free accepts blocks from both malloc and posix_memalign, so one release serves plain and
    // aligned deletes.
    std::free(p);
}

}  // namespace

// Relaxed order keeps the total exact but does not order it against other memory, so join worker
// threads before comparing counts.
uint64_t allocation_count() {
    return g_allocations.load(std::memory_order_relaxed);
}
uint64_t deallocation_count() {
    return g_deallocations.load(std::memory_order_relaxed);
}

}  // namespace bench

void* operator new(std::size_t size) {
    return bench::allocate(size);
}
void* operator new[](std::size_t size) {
    return bench::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return bench::allocate_nothrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return bench::allocate_nothrow(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return bench::allocate_aligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return bench::allocate_aligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return bench::allocate_aligned_nothrow(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return bench::allocate_aligned_nothrow(size, align);
}

// The size and alignment passed to the overloads below are ignored, because free needs only the
// pointer.
void operator delete(void* p) noexcept {
    bench::release(p);
}
void operator delete[](void* p) noexcept {
    bench::release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    bench::release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    bench::release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    bench::release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    bench::release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    bench::release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    bench::release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    bench::release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    bench::release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    bench::release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    bench::release(p);
}
