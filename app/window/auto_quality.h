#pragma once
// The render quality of the Video option "auto": a level starts at the best
// quality and the frame time decides from there. While the frame time (smoothed
// over about a quarter second) stays above the target for about two seconds,
// the quality steps down one level; while it stays below 60% of the target for
// about three seconds, it steps back up. A level that was left for being too
// slow is tried again only after a while (20 s, doubling each time it fails
// again), so the picture does not flicker between two levels. The first half
// second after a change (a shadow map made, a shader built) is not counted, and
// one long frame (a scene load) weighs no more than four target frames.
//
// Times are seconds on any steady clock; the frontend feeds the wall clock and
// each frame's work (engine update and drawing, not the wait for the next frame).
#include <array>

namespace app::window {

class AutoQuality {
public:
    static constexpr int levels = 6;  // 0 .. 5
    static constexpr double down_after = 2.0;
    static constexpr double up_after = 3.0;
    static constexpr double settle = 0.5;
    static constexpr double first_retry = 20.0;
    static constexpr double slow = 1.1;      // above this many targets: too slow
    static constexpr double headroom = 0.6;  // below this many targets: room to spare

    // Begins afresh at `top` (the best level) at time `now`.
    void restart(double now, int top = levels - 1);
    // One frame's work in seconds, ended at `now`, against the target frame
    // time; the level to draw the next frame at.
    int observe(double now, double frame_seconds, double target_seconds);
    int level() const { return level_; }

private:
    void change(double now, int level);

    int level_ = levels - 1;
    int top_ = levels - 1;
    double changed_at_ = 0;
    double smoothed_ = 0;    // frame time, exponentially smoothed
    double last_ = -1;       // the previous frame's end; -1: none since the change
    double slow_since_ = -1;  // -1: not slow
    double fast_since_ = -1;  // -1: no headroom
    std::array<double, levels> retry_at_{};   // when a level may be tried again
    std::array<double, levels> retry_wait_{};  // the wait after its next failure
};

}  // namespace app::window
