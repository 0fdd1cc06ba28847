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
        const int above = bits * (level + 1);
        if ((t >> above) == (base_ >> above)) {
            link(slot, level * width + int((t >> (bits * level)) & (width - 1)));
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
        take_due(int(base_ & (width - 1)), now, due);
        if (base_ >= target) break;
        ++base_;
        // Entering a new block of a level above: its bucket comes down.
        for (int level = 1; level < levels; ++level) {
            if ((base_ & ((int64_t(1) << (bits * level)) - 1)) != 0) break;
            replace_bucket(level * width + int((base_ >> (bits * level)) & (width - 1)));
        }
        if ((base_ & ((int64_t(1) << (bits * levels)) - 1)) == 0) replace_bucket(overflow);
    }
    if (due.size() > 1)
        std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
            return a.wake != b.wake ? a.wake < b.wake : a.order < b.order;
        });
}

void TimerWheel::clear() {
    for (Node& n : nodes_) n = Node{};
    std::fill(std::begin(heads_), std::end(heads_), none);
    count_ = 0;
}

}  // namespace engine
