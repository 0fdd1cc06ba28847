#pragma once
// The scheduler's timed waits: a hierarchical timing wheel over ticks of 1/128
// scaled second. The first level has 4096 buckets (32 s, so most waits go
// straight to the bucket they wake from), three more levels of 64 buckets
// reach 2^30 ticks (about 97 days of game time); waits beyond that sit in an
// overflow list that is placed again whenever the top level wraps. Each wait is a node of an intrusive list, one
// node per scheduler slot (a sequence waits for one thing at a time), so
// sleeping, waking and stopping are O(1) and allocate nothing once the nodes
// exist. A frame visits the buckets of the ticks it passes and, every 64 ticks,
// one bucket of a level above; the waits due in a frame come out in the order
// of their wake times, ties in the order they began.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class TimerWheel {
public:
    struct Due {
        double wake;
        uint64_t order;
        uint32_t slot;
    };

    // `slot` waits until `wake`; `order` breaks ties (and identifies the wait).
    void insert(uint32_t slot, double wake, uint64_t order);
    // Takes the slot's wait out, if it has one.
    void remove(uint32_t slot);
    bool waiting(uint32_t slot) const { return slot < nodes_.size() && nodes_[slot].bucket >= 0; }
    size_t size() const { return count_; }
    // Moves every wait with wake <= now out of the wheel into `due`, sorted by
    // wake time, then order. `due` is cleared first.
    void collect_due(double now, std::vector<Due>& due);
    void clear();

private:
    struct Node {
        double wake = 0.0;
        uint64_t order = 0;
        int64_t tick = 0;
        uint32_t prev = UINT32_MAX, next = UINT32_MAX;  // list links, by slot
        int32_t bucket = -1;          // -1: not waiting
    };
    static constexpr uint32_t none = UINT32_MAX;
    static constexpr int levels = 4;
    static constexpr int first_bits = 12, upper_bits = 6;
    static int bits_of(int level) { return level == 0 ? first_bits : upper_bits; }
    // The lowest tick bit a level's bucket number uses.
    static int shift_of(int level) { return level == 0 ? 0 : first_bits + upper_bits * (level - 1); }
    // The first bucket of a level.
    static int offset_of(int level) {
        return level == 0 ? 0 : (1 << first_bits) + (1 << upper_bits) * (level - 1);
    }
    static constexpr int total_bits = first_bits + upper_bits * (levels - 1);
    static constexpr int overflow = (1 << first_bits) + (1 << upper_bits) * (levels - 1);
    static constexpr double ticks_per_second = 128.0;
    // A frame that passes more ticks than this places every wait again instead.
    static constexpr int64_t max_walk = 4096;

    static int64_t tick_of(double wake);
    void place(uint32_t slot);
    void link(uint32_t slot, int bucket);
    void unlink(uint32_t slot);
    void replace_bucket(int bucket);
    void take_due(int bucket, double now, std::vector<Due>& due);

    std::vector<Node> nodes_;
    uint32_t heads_[overflow + 1];
    int64_t base_ = 0;  // the first tick whose bucket is not yet drained
    size_t count_ = 0;

public:
    TimerWheel() { clear(); }
};

}  // namespace engine
