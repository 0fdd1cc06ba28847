#pragma once
// A frame's own work, for the "auto" render quality: the engine's update and
// the drawing up to the swap, or the processor side of the graphics when the
// driver's timer says it took longer (the two run side by side, so the frame
// costs the longer of them). The swap itself is left out: with vertical sync it
// waits for the display and fills whatever the frame left over, which would
// hide every bit of headroom. Without a graphics timer the swap is counted only
// when it does not wait for the display (a software driver draws the frame
// there); with vertical sync and no timer the work before it is all there is.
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
