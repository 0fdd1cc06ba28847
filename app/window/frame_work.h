#pragma once
// A frame's own work, for the "auto" render quality: the engine's update and
// the drawing up to the swap, and the swap itself unless it waits for the
// display (with vertical sync it fills whatever the frame left over, which would
// hide every bit of headroom; without, it is work: a software driver draws the
// frame there, a graphics card finishes its queue). Where the driver keeps time
// the graphics' own figure counts when it is the longer (the two run side by
// side, so the frame costs the longer of them).
//
// Times are seconds on any steady clock; the frontend feeds its own.
#include <optional>

namespace app::window {

class FrameWork {
public:
    // The frame starts (its input stage).
    void begin(double now) { begin_ = now; }
    // The frame is about to be presented, and has been.
    void before_swap(double now) { swap_begin_ = now; }
    void after_swap(double now) { swap_end_ = now; }
    // The frame's work in seconds. `gpu_seconds`: the graphics timer's figure
    // for a recent frame, when the driver has one; `vsync`: whether swaps wait
    // for the display.
    double seconds(std::optional<double> gpu_seconds, bool vsync) const;

private:
    double begin_ = 0;
    double swap_begin_ = 0;
    double swap_end_ = 0;
};

}  // namespace app::window
