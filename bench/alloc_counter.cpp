// Counts heap allocations at the level of the C allocator: malloc, calloc,
// realloc and the aligned forms are replaced by versions that count each call
// and forward to the C library's own allocator, so operator new, the standard
// library's buffers (std::stable_sort's, a string's) and C code are all counted.
#include "alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t align, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
void __libc_free(void* p);
}

namespace bench {
namespace {

// Constant-initialized, so allocations made by static constructors before main are counted too.
std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_deallocations{0};

std::atomic<bool> g_trace{false};
thread_local bool t_in_trace = false;

// Writes the caller's stack to stderr; backtrace_symbols_fd does not allocate, and
// allocations made by backtrace itself are not traced again.
void trace() {
    if (t_in_trace) return;
    t_in_trace = true;
    void* frames[32];
    int n = ::backtrace(frames, 32);
    static const char kHeader[] = "-- allocation:\n";
    (void)!::write(2, kHeader, sizeof kHeader - 1);
    ::backtrace_symbols_fd(frames, n, 2);
    t_in_trace = false;
}

void counted() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_trace.load(std::memory_order_relaxed)) trace();
}

}  // namespace

bool trace_wanted() {
    static const bool wanted = std::getenv("FIRETEAM_ALLOC_TRACE") != nullptr;
    return wanted;
}

void set_allocation_trace(bool on) {
    if (on) {
        // The first backtrace loads the unwinder (and allocates): do it before tracing.
        void* frames[4];
        ::backtrace(frames, 4);
    }
    g_trace.store(on, std::memory_order_relaxed);
}

// Relaxed order keeps the total exact but does not order it against other memory, so join worker
// threads before comparing counts.
uint64_t allocation_count() {
    return g_allocations.load(std::memory_order_relaxed);
}
uint64_t deallocation_count() {
    return g_deallocations.load(std::memory_order_relaxed);
}

}  // namespace bench

extern "C" {

void* malloc(size_t size) noexcept {
    bench::counted();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
    bench::counted();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) noexcept {
    bench::counted();
    return __libc_realloc(p, size);
}
void* memalign(size_t align, size_t size) noexcept {
    bench::counted();
    return __libc_memalign(align, size);
}
void* aligned_alloc(size_t align, size_t size) noexcept {
    bench::counted();
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, size_t align, size_t size) noexcept {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    bench::counted();
    void* p = __libc_memalign(align, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(size_t size) noexcept {
    bench::counted();
    return __libc_valloc(size);
}
void* pvalloc(size_t size) noexcept {
    bench::counted();
    return __libc_pvalloc(size);
}
void free(void* p) noexcept {
    if (!p) return;
    bench::g_deallocations.fetch_add(1, std::memory_order_relaxed);
    __libc_free(p);
}

}  // extern "C"
