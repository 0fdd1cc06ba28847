#pragma once
// The scheduler's timed waits: a hierarchical timing wheel over ticks of 1/64
// scaled second. The first level is a ring of 16384 buckets, one per tick of
// the next 256 s, so nearly every wait goes straight to the bucket it wakes
// from and never moves; three more levels of 64 buckets, each a block of
// 2^14 * 64^(level-1) ticks, reach 2^32 ticks (about two years of game time)
// and come down a bucket at a time as the base enters their blocks; waits
// beyond that sit in an overflow bucket that is placed again whenever the top
// level wraps.
//
// A bucket holds its waits by value (wake time, order, slot), so a frame reads
// a bucket as one dense run and placing a bucket again streams it into others;
// no per-wait node is chased. Each slot (a sequence waits for one thing at a
// time) keeps only the order of its current wait: a removal or a new wait of
// the same slot turns the old entry stale, and stale entries are dropped when
// their bucket is read (or all at once, when they outnumber the live ones).
//
// New waits are kept in a short list and placed together when the wheel is
// next read: their buckets are fetched from memory side by side instead of one
// after another. Sleeping, waking and stopping are O(1) and allocate nothing
// once the buckets have grown. A frame visits the buckets of the ticks it
// passes and, every 16384 ticks, one bucket of a level above; the waits due in
// a frame come out in the order of their wake times, ties in the order they
// began.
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

    // `slot` waits until `wake`; `order` (not 0) breaks ties and identifies the
    // wait. A slot that is already waiting gives up its earlier wait.
    void insert(uint32_t slot, double wake, uint64_t order);
    // Takes the slot's wait out, if it has one.
    void remove(uint32_t slot);
    bool waiting(uint32_t slot) const { return slot < orders_.size() && orders_[slot] != 0; }
    size_t size() const { return count_; }
    // Moves every wait with wake <= now out of the wheel into `due`, sorted by
    // wake time, then order. `due` is cleared first.
    void collect_due(double now, std::vector<Due>& due);
    void clear();

    TimerWheel();

private:
    using Entry = Due;
    using Bucket = std::vector<Entry>;
    static constexpr int levels = 4;
    static constexpr int first_bits = 14, upper_bits = 6;
    static int bits_of(int level) { return level == 0 ? first_bits : upper_bits; }
    // The lowest tick bit a level's bucket number uses.
    static int shift_of(int level) { return level == 0 ? 0 : first_bits + upper_bits * (level - 1); }
    // The first bucket of a level.
    static int offset_of(int level) {
        return level == 0 ? 0 : (1 << first_bits) + (1 << upper_bits) * (level - 1);
    }
    static constexpr int total_bits = first_bits + upper_bits * (levels - 1);
    static constexpr int overflow = (1 << first_bits) + (1 << upper_bits) * (levels - 1);
    static constexpr double ticks_per_second = 64.0;
    // A frame that passes more ticks than this places every wait again instead.
    static constexpr int64_t max_walk = 4096;
    // New waits placed at once when this many have gathered.
    static constexpr size_t pending_limit = 256;

    static int64_t tick_of(double wake);
    bool live(const Entry& e) const { return orders_[e.slot] == e.order; }
    int bucket_of(int64_t tick) const;
    void place_pending();
    void replace_bucket(int bucket);
    void take_due(int bucket, double now, std::vector<Due>& due);
    void drop_stale();

    std::vector<Bucket> buckets_;
    std::vector<uint64_t> orders_;  // per slot: the order of its wait; 0 = none
    std::vector<Entry> pending_;    // new waits, not yet in a bucket
    std::vector<int> pending_buckets_;
    Bucket moving_;                 // a bucket being placed again
    int64_t base_ = 0;              // the first tick whose bucket is not yet drained
    size_t count_ = 0;              // live waits
    size_t stale_ = 0;              // entries left behind by removals and new waits
};

}  // namespace engine
