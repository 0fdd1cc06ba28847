#include "engine/sequence/timer_wheel.h"

#include <algorithm>
#include <cmath>

namespace engine {

int64_t TimerWheel::tick_of(double wake) {
    const double t = std::floor(wake * ticks_per_second);
    constexpr double limit = 4.0e18;
    if (!(t < limit)) return int64_t(limit);  // also NaN: never, in practice
    if (t < -limit) return -int64_t(limit);
    return int64_t(t);
}

void TimerWheel::insert(uint32_t slot, double wake, uint64_t order) {
    if (slot >= nodes_.size()) nodes_.resize(size_t(slot) + 1);
    if (nodes_[slot].bucket >= 0) remove(slot);
    Node& n = nodes_[slot];
    n.wake = wake;
    n.order = order;
    n.tick = tick_of(wake);
    place(slot);
    ++count_;
}

void TimerWheel::remove(uint32_t slot) {
    if (!waiting(slot)) return;
    unlink(slot);
    --count_;
}

// The level is the lowest whose block (of 64^(level+1) ticks) holds both the
// wait's tick and the base; ticks already passed go to the base's bucket.
void TimerWheel::place(uint32_t slot) {
    const int64_t t = std::max(nodes_[slot].tick, base_);
    for (int level = 0; level < levels; ++level) {
        const int above = shift_of(level) + bits_of(level);
        if ((t >> above) == (base_ >> above)) {
            const int64_t mask = (int64_t(1) << bits_of(level)) - 1;
            link(slot, offset_of(level) + int((t >> shift_of(level)) & mask));
            return;
        }
    }
    link(slot, overflow);
}

void TimerWheel::link(uint32_t slot, int bucket) {
    Node& n = nodes_[slot];
    n.bucket = bucket;
    n.prev = none;
    n.next = heads_[bucket];
    if (n.next != none) nodes_[n.next].prev = slot;
    heads_[bucket] = slot;
}

void TimerWheel::unlink(uint32_t slot) {
    Node& n = nodes_[slot];
    if (n.prev != none) nodes_[n.prev].next = n.next;
    else heads_[n.bucket] = n.next;
    if (n.next != none) nodes_[n.next].prev = n.prev;
    n.bucket = -1;
    n.prev = n.next = none;
}

// Places every wait of a bucket again, against the current base.
void TimerWheel::replace_bucket(int bucket) {
    uint32_t s = heads_[bucket];
    heads_[bucket] = none;
    while (s != none) {
        const uint32_t next = nodes_[s].next;
        place(s);
        s = next;
    }
}

void TimerWheel::take_due(int bucket, double now, std::vector<Due>& due) {
    uint32_t s = heads_[bucket];
    while (s != none) {
        const uint32_t next = nodes_[s].next;
        if (nodes_[s].wake <= now) {
            due.push_back({nodes_[s].wake, nodes_[s].order, s});
            unlink(s);
            --count_;
        }
        s = next;
    }
}

void TimerWheel::collect_due(double now, std::vector<Due>& due) {
    due.clear();
    if (count_ == 0) {
        base_ = std::max(base_, tick_of(now));
        return;
    }
    const int64_t target = tick_of(now);
    if (target - base_ > max_walk) {
        // A long jump: start the wheel again at the target.
        base_ = target;
        for (int b = 0; b <= overflow; ++b) replace_bucket(b);
    }
    for (;;) {
        take_due(int(base_ & ((int64_t(1) << first_bits) - 1)), now, due);
        if (base_ >= target) break;
        ++base_;
        // Entering a new block of a level above: its bucket comes down.
        for (int level = 1; level < levels; ++level) {
            if ((base_ & ((int64_t(1) << shift_of(level)) - 1)) != 0) break;
            const int64_t mask = (int64_t(1) << upper_bits) - 1;
            replace_bucket(offset_of(level) + int((base_ >> shift_of(level)) & mask));
        }
        if ((base_ & ((int64_t(1) << total_bits) - 1)) == 0) replace_bucket(overflow);
    }
    const auto earlier = [](const Due& a, const Due& b) {
        return a.wake != b.wake ? a.wake < b.wake : a.order < b.order;
    };
    if (due.size() > 32) {
        std::sort(due.begin(), due.end(), earlier);
        return;
    }
    // A frame's due waits are usually few: an insertion sort.
    for (size_t i = 1; i < due.size(); ++i) {
        const Due d = due[i];
        size_t j = i;
        for (; j > 0 && earlier(d, due[j - 1]); --j) due[j] = due[j - 1];
        due[j] = d;
    }
}

void TimerWheel::clear() {
    for (Node& n : nodes_) n = Node{};
    std::fill(std::begin(heads_), std::end(heads_), none);
    count_ = 0;
}

}  // namespace engine
