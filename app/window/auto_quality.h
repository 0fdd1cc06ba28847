#pragma once
// The render quality of the Video option "auto": a level starts at the best
// quality and the frame time decides from there. Auto walks a ladder of rungs,
// each a render quality level and a render scale for the 3D pass (the world
// drawn at that share of the window's size and stretched over it, the
// interface always at the full size): within a level the scale goes down
// before the level does, and a level is entered from below at its smallest
// scale, its cheapest picture.
//
// While the frame time (smoothed over about a quarter second) stays above the
// target for about two seconds, auto steps one rung down; more than twice the
// target, a whole level down (the same scale one level lower). While it stays below 60% of the target for about
// three seconds, it steps one rung up. A rung that was left for being too slow
// is tried again only after a while (20 s, doubling each time it fails again),
// so the picture does not flicker between two rungs. The first half second
// after a change (a shadow map made, a shader built) is not counted, and one
// long frame (a scene load) weighs no more than four target frames.
//
// Times are seconds on any steady clock; the frontend feeds the wall clock and
// each frame's work (engine update and drawing, not the wait for the next frame).
#include <array>
#include <cstddef>

namespace app::window {

class AutoQuality {
public:
    static constexpr int levels = 6;  // 0 .. 5
    // The render scales of a level, largest first.
    static constexpr std::array<float, 3> scales = {1.0f, 0.8f, 0.65f};
    static constexpr int per_level = int(scales.size());
    static constexpr int rungs = levels * per_level;
    static constexpr double down_after = 2.0;
    static constexpr double up_after = 3.0;
    static constexpr double settle = 0.5;
    static constexpr double first_retry = 20.0;
    static constexpr double slow = 1.1;       // above this many targets: too slow
    static constexpr double far_too_slow = 2.0;  // above this many: a level down
    static constexpr double headroom = 0.6;   // below this many targets: room to spare

    // Begins afresh at `top` (the best level, at the full scale) at time `now`.
    void restart(double now, int top = levels - 1);
    // One frame's work in seconds, ended at `now`, against the target frame
    // time; the level to draw the next frame at.
    int observe(double now, double frame_seconds, double target_seconds);
    int level() const { return rung_ / per_level; }
    // The share of the window's width and height the 3D pass draws at.
    float scale() const { return scales[std::size_t(per_level - 1 - rung_ % per_level)]; }

private:
    void change(double now, int rung);

    int rung_ = rungs - 1;  // level * per_level + (per_level - 1 - the scale's index)
    int top_ = rungs - 1;
    double changed_at_ = 0;
    double smoothed_ = 0;     // frame time, exponentially smoothed
    double last_ = -1;        // the previous frame's end; -1: none since the change
    double slow_since_ = -1;  // -1: not slow
    double fast_since_ = -1;  // -1: no headroom
    std::array<double, rungs> retry_at_{};    // when a rung may be tried again
    std::array<double, rungs> retry_wait_{};  // the wait after its next failure
};

}  // namespace app::window
