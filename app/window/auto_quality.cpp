/*
 * Each observation feeds a smoothed frame time, which starts or clears a "slow since" and a "fast
 * since" time; when one has lasted long enough the rung moves. A move goes through change(), which
 * wipes the measurements so the new rung is judged only on its own frames.
 */
#include "app/window/auto_quality.h"

#include <algorithm>
#include <cmath>

namespace app::window {

void AutoQuality::restart(double now, int top) {
    // A level's last rung is its full scale: top 5 gives 5 * 3 + 2 = 17.
    top_ = std::clamp(top, 0, levels - 1) * per_level + per_level - 1;
    retry_at_.fill(0);
    retry_wait_.fill(first_retry);
    change(now, top_);
}

void AutoQuality::change(double now, int rung) {
    rung_ = rung;
    changed_at_ = now;
    smoothed_ = 0;
    last_ = -1;
    slow_since_ = fast_since_ = -1;
}

int AutoQuality::observe(double now, double frame_seconds, double target_seconds) {
    if (now - changed_at_ < settle || target_seconds <= 0) return level();
    double gap = last_ < 0 ? 0 : now - last_;
    // With a 16 ms target, a 900 ms frame counts as 64 ms.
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

    if (slow_since_ >= 0 && now - slow_since_ >= down_after && rung_ > 0) {
        size_t r = size_t(rung_);
        retry_at_[r] = now + retry_wait_[r];
        retry_wait_[r] *= 2;
        bool far = smoothed_ > far_too_slow * target_seconds && rung_ >= per_level;
        // Dropping three rungs keeps the scale: 10 becomes 7, both at 0.8.
        change(now, rung_ - (far ? per_level : 1));
    } else if (fast_since_ >= 0 && now - fast_since_ >= up_after && rung_ < top_ &&
               now >= retry_at_[size_t(rung_ + 1)]) {
        change(now, rung_ + 1);
    }
    return level();
}

}  // namespace app::window
