#include "app/window/frame_work.h"

#include <algorithm>

namespace app::window {

double FrameWork::seconds(std::optional<double> gpu_seconds, bool vsync) const {
    double before = std::max(0.0, swap_begin_ - begin_);
    if (gpu_seconds) return std::max(before, *gpu_seconds);
    if (vsync) return before;
    return before + std::max(0.0, swap_end_ - swap_begin_);
}

}  // namespace app::window
