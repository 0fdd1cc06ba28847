#include "app/window/auto_quality.h"

#include <algorithm>
#include <cmath>

namespace app::window {

void AutoQuality::restart(double now, int top) {
    top_ = std::clamp(top, 0, levels - 1);
    retry_at_.fill(0);
    retry_wait_.fill(first_retry);
    change(now, top_);
}

void AutoQuality::change(double now, int level) {
    level_ = level;
    changed_at_ = now;
    smoothed_ = 0;
    last_ = -1;
    slow_since_ = fast_since_ = -1;
}

int AutoQuality::observe(double now, double frame_seconds, double target_seconds) {
    if (now - changed_at_ < settle || target_seconds <= 0) return level_;
    double gap = last_ < 0 ? 0 : now - last_;
    double sample = std::min(frame_seconds, 4.0 * target_seconds);
    // Smoothed over about a quarter second of wall time, whatever the frame rate.
    if (last_ < 0) smoothed_ = sample;
    else smoothed_ += (sample - smoothed_) * (1.0 - std::exp(-gap / 0.25));
    last_ = now;

    if (smoothed_ > slow * target_seconds) {
        if (slow_since_ < 0) slow_since_ = now;
    } else {
        slow_since_ = -1;
    }
    if (smoothed_ < headroom * target_seconds) {
        if (fast_since_ < 0) fast_since_ = now;
    } else {
        fast_since_ = -1;
    }

    if (slow_since_ >= 0 && now - slow_since_ >= down_after && level_ > 0) {
        size_t l = size_t(level_);
        retry_at_[l] = now + retry_wait_[l];
        retry_wait_[l] *= 2;
        change(now, level_ - 1);
    } else if (fast_since_ >= 0 && now - fast_since_ >= up_after && level_ < top_ &&
               now >= retry_at_[size_t(level_ + 1)]) {
        change(now, level_ + 1);
    }
    return level_;
}

}  // namespace app::window
