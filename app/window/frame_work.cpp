/*
 * Derives a frame's cost from its three time stamps, counting a negative interval as zero.
 */
#include "app/window/frame_work.h"

#include <algorithm>

namespace app::window {

double FrameWork::seconds(std::optional<double> gpu_seconds, bool vsync) const {
    double work = std::max(0.0, swap_begin_ - begin_);
    if (!vsync) work += std::max(0.0, swap_end_ - swap_begin_);
    return gpu_seconds ? std::max(work, *gpu_seconds) : work;
}

}  // namespace app::window
