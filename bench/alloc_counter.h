#pragma once
// Counts heap allocations. Linking alloc_counter.cpp into a binary replaces the
// global operator new and delete (every form) with versions that count each
// allocation and forward to malloc/free. Counts cover all threads.
#include <cstdint>

namespace bench {

// Allocations (calls of any operator new) since the program started.
uint64_t allocation_count();
// Deallocations (calls of any operator delete with a non-null pointer).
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
