#pragma once
// Counts heap allocations. Linking alloc_counter.cpp into a binary replaces the
// C allocator's entry points (malloc, calloc, realloc, the aligned forms, free)
// with versions that count each call and forward to the C library, so every
// allocation is seen, operator new's and the standard library's alike. Counts
// cover all threads.
#include <cstdint>

namespace bench {

// Allocations (calls of malloc, calloc, realloc or an aligned form) since the program started.
uint64_t allocation_count();
// With FIRETEAM_ALLOC_TRACE set in the environment, a benchmark may switch on
// tracing around the code that must not allocate: every allocation then writes its
// stack to stderr (build with symbols to read it).
bool trace_wanted();
void set_allocation_trace(bool on);

// Deallocations (calls of free with a non-null pointer).
uint64_t deallocation_count();

// The allocations made while it lives (or up to the last restart()).
class AllocationScope {
public:
    AllocationScope() : start_(allocation_count()) {}
    uint64_t count() const { return allocation_count() - start_; }
    void restart() { start_ = allocation_count(); }

private:
    uint64_t start_;
};

}  // namespace bench
