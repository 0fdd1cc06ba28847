#include "engine/sequence/timer_wheel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

TimerWheel::TimerWheel() : buckets_(size_t(overflow) + 1) {}

int64_t TimerWheel::tick_of(double wake) {
    const double t = std::floor(wake * ticks_per_second);
    constexpr double limit = 4.0e18;
    if (!(t < limit)) return int64_t(limit);  // also NaN: never, in practice
    if (t < -limit) return -int64_t(limit);
    return int64_t(t);
}

void TimerWheel::insert(uint32_t slot, double wake, uint64_t order) {
    if (slot >= orders_.size()) orders_.resize(size_t(slot) + 1, 0);
    if (orders_[slot] != 0) {
        ++stale_;  // the earlier wait stays behind as a stale entry
    } else {
        ++count_;
    }
    orders_[slot] = order;
    const int64_t tick = tick_of(wake);
    buckets_[size_t(bucket_of(tick))].push_back({wake, order, tick, slot});
    if (stale_ > count_ + 4096) drop_stale();
}

void TimerWheel::remove(uint32_t slot) {
    if (!waiting(slot)) return;
    orders_[slot] = 0;
    --count_;
    ++stale_;
    if (stale_ > count_ + 4096) drop_stale();
}

// The level is the lowest whose block (of 64^(level+1) ticks) holds both the
// wait's tick and the base; ticks already passed go to the base's bucket.
int TimerWheel::bucket_of(int64_t tick) const {
    const int64_t t = std::max(tick, base_);
    for (int level = 0; level < levels; ++level) {
        const int above = shift_of(level) + bits_of(level);
        if ((t >> above) == (base_ >> above)) {
            const int64_t mask = (int64_t(1) << bits_of(level)) - 1;
            return offset_of(level) + int((t >> shift_of(level)) & mask);
        }
    }
    return overflow;
}

// Places every live wait of a bucket again, against the current base.
void TimerWheel::replace_bucket(int bucket) {
    Bucket& b = buckets_[size_t(bucket)];
    if (b.empty()) return;
    // Copied out first: some of its waits may come back to the same bucket.
    moving_.assign(b.begin(), b.end());
    b.clear();
    for (const Entry& e : moving_) {
        if (!live(e)) {
            --stale_;
            continue;
        }
        buckets_[size_t(bucket_of(e.tick))].push_back(e);
    }
    moving_.clear();
}

void TimerWheel::take_due(int bucket, double now, std::vector<Due>& due) {
    Bucket& b = buckets_[size_t(bucket)];
    if (b.empty()) return;
    size_t kept = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const Entry e = b[i];
        if (!live(e)) {
            --stale_;
        } else if (e.wake <= now) {
            due.push_back({e.wake, e.order, e.slot});
            orders_[e.slot] = 0;
            --count_;
        } else {
            b[kept++] = e;
        }
    }
    b.resize(kept);
}

// Stale entries outnumber the live ones: sweep them all out.
void TimerWheel::drop_stale() {
    for (Bucket& b : buckets_)
        std::erase_if(b, [this](const Entry& e) { return !live(e); });
    stale_ = 0;
}

void TimerWheel::collect_due(double now, std::vector<Due>& due) {
    due.clear();
    const int64_t target = tick_of(now);
    if (count_ == 0) {
        if (stale_ != 0) drop_stale();
        base_ = std::max(base_, target);
        return;
    }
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
    for (Bucket& b : buckets_) b.clear();
    std::fill(orders_.begin(), orders_.end(), 0);
    count_ = 0;
    stale_ = 0;
}

}  // namespace engine
