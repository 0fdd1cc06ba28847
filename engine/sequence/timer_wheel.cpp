#include "engine/sequence/timer_wheel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// The buffers of drained buckets, handed to buckets that get a wait again, so
// that a ring whose waits move on through fresh buckets allocates nothing once
// the frames have settled (shared by the wheels of the main thread).
std::vector<std::vector<TimerWheel::Due>>& spare_buffers() {
    static auto* spare = [] {
        auto* s = new std::vector<std::vector<TimerWheel::Due>>();
        s->reserve(4096);
        return s;
    }();
    return *spare;
}

void push(std::vector<TimerWheel::Due>& bucket, const TimerWheel::Due& e) {
    if (bucket.capacity() == 0) {
        auto& spare = spare_buffers();
        if (!spare.empty()) {
            bucket.swap(spare.back());
            spare.pop_back();
        }
    }
    // A bucket that must grow takes the largest size any bucket has needed,
    // so each buffer in circulation grows at most once more.
    static size_t largest = 8;
    if (bucket.size() == bucket.capacity()) {
        largest = std::max(largest, bucket.capacity() * 2);
        bucket.reserve(largest);
    }
    bucket.push_back(e);
}

void retire(std::vector<TimerWheel::Due>& bucket) {
    if (bucket.capacity() != 0) spare_buffers().push_back(std::move(bucket));
}

}  // namespace

TimerWheel::TimerWheel() : buckets_(size_t(overflow) + 1) {
    pending_.reserve(pending_limit);
    pending_buckets_.reserve(pending_limit);
}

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
    pending_.push_back({wake, order, slot});
    if (pending_.size() >= pending_limit) place_pending();
    if (stale_ > count_ + 4096) drop_stale();
}

void TimerWheel::remove(uint32_t slot) {
    if (!waiting(slot)) return;
    orders_[slot] = 0;
    --count_;
    ++stale_;
    if (stale_ > count_ + 4096) drop_stale();
}

// The first level is a ring over the next 16384 ticks from the base; further
// on, the level is the lowest whose block (of 2^14 * 64^level ticks) holds both
// the wait's tick and the base. Ticks already passed go to the base's bucket.
int TimerWheel::bucket_of(int64_t tick) const {
    const int64_t t = std::max(tick, base_);
    if (t - base_ < (int64_t(1) << first_bits)) return int(t & ((int64_t(1) << first_bits) - 1));
    for (int level = 1; level < levels; ++level) {
        const int above = shift_of(level) + bits_of(level);
        if ((t >> above) == (base_ >> above)) {
            const int64_t mask = (int64_t(1) << bits_of(level)) - 1;
            return offset_of(level) + int((t >> shift_of(level)) & mask);
        }
    }
    return overflow;
}

// The buckets of the new waits are far apart and long untouched: ask for all
// of their ends first, then append.
void TimerWheel::place_pending() {
    if (pending_.empty()) return;
    pending_buckets_.clear();
    for (const Entry& e : pending_) {
        const int b = live(e) ? bucket_of(tick_of(e.wake)) : -1;
        pending_buckets_.push_back(b);
        if (b >= 0) __builtin_prefetch(&buckets_[size_t(b)]);
    }
    for (int b : pending_buckets_) {
        if (b < 0) continue;
        const Bucket& bucket = buckets_[size_t(b)];
        __builtin_prefetch(bucket.data() + bucket.size(), 1);
    }
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (pending_buckets_[i] < 0) --stale_;
        else push(buckets_[size_t(pending_buckets_[i])], pending_[i]);
    }
    pending_.clear();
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
        push(buckets_[size_t(bucket_of(tick_of(e.wake)))], e);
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
            due.push_back(e);
            orders_[e.slot] = 0;
            --count_;
        } else {
            b[kept++] = e;
        }
    }
    b.resize(kept);
    if (kept == 0) retire(b);
}

// Stale entries outnumber the live ones: sweep them all out.
void TimerWheel::drop_stale() {
    const auto stale = [this](const Entry& e) { return !live(e); };
    for (Bucket& b : buckets_) std::erase_if(b, stale);
    std::erase_if(pending_, stale);
    stale_ = 0;
}

void TimerWheel::collect_due(double now, std::vector<Due>& due) {
    due.clear();
    const int64_t target = tick_of(now);
    if (count_ == 0) {
        pending_.clear();
        if (stale_ != 0) drop_stale();
        base_ = std::max(base_, target);
        return;
    }
    if (target - base_ > max_walk) {
        // A long jump: start the wheel again at the target.
        place_pending();
        base_ = target;
        for (int b = 0; b <= overflow; ++b) replace_bucket(b);
    } else {
        place_pending();
    }
    constexpr int64_t first_mask = (int64_t(1) << first_bits) - 1;
    for (;;) {
        take_due(int(base_ & first_mask), now, due);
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
    // The next frame reads the bucket after this one: fetch it now.
    const Bucket& next = buckets_[size_t((base_ + 1) & first_mask)];
    if (!next.empty()) __builtin_prefetch(next.data());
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
    pending_.clear();
    std::fill(orders_.begin(), orders_.end(), 0);
    count_ = 0;
    stale_ = 0;
}

}  // namespace engine
