// A frame's own work against a fake clock: the swap's wait for the display is
// left out, the graphics timer's figure counts when it is the longer, and
// "auto" sees the headroom of a light frame on a synchronised display.
#include "app/window/frame_work.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/window/auto_quality.h"

namespace {

using app::window::AutoQuality;
using app::window::FrameWork;

constexpr double refresh = 1.0 / 60.0;

TEST(FrameWork, CountsTheWorkNotTheWaitForTheDisplay) {
    struct Case {
        double work;   // update and drawing up to the swap
        double swap;   // time spent in the swap
        std::optional<double> gpu;
        bool vsync;
        double expected;
    };
    for (Case c : {
             Case{0.004, refresh - 0.004, std::nullopt, true, 0.004},  // the swap waits
             Case{0.004, 0.009, std::nullopt, false, 0.013},  // no wait: a software driver draws
             Case{0.004, refresh - 0.004, 0.010, true, 0.010},  // the graphics took longer
             Case{0.012, refresh - 0.012, 0.003, true, 0.012},  // the processor took longer
             Case{0.004, 0.020, 0.009, false, 0.024},  // no wait: the swap is work
             Case{0.004, 0.002, 0.009, false, 0.009},  // the graphics took longer still
         }) {
        FrameWork f;
        double now = 100.0;
        f.begin(now);
        f.before_swap(now + c.work);
        f.after_swap(now + c.work + c.swap);
        EXPECT_NEAR(f.seconds(c.gpu, c.vsync), c.expected, 1e-9)
            << c.work << " s work, " << c.swap << " s swap";
    }
}

// Frames of `work` on a 60 Hz display whose swap waits for the next refresh:
// every frame fills its period. "auto" fed the frame's work steps back up.
TEST(FrameWork, AutoSeesTheHeadroomOfASynchronisedDisplay) {
    for (std::optional<double> gpu : {std::optional<double>{}, std::optional<double>{0.005}}) {
        AutoQuality q;
        q.restart(0, 5);
        double now = 0;
        // Slow at first: two refreshes a frame, down two rungs (the render scale).
        for (; now < 5.0; now += 2 * refresh) q.observe(now, 2 * refresh, refresh);
        ASSERT_LT(q.scale(), 1.0f);
        float low = q.scale();
        FrameWork f;
        for (double end = now + 60.0; now < end;) {
            f.begin(now);
            f.before_swap(now + 0.004);
            now += refresh;  // the swap returns at the next refresh
            f.after_swap(now);
            q.observe(now, f.seconds(gpu, true), refresh);
        }
        EXPECT_GT(q.scale(), low);
        EXPECT_EQ(q.level(), 5);
        EXPECT_FLOAT_EQ(q.scale(), 1.0f);
    }
}

}  // namespace
