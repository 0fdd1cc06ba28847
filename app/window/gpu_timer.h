#pragma once
// The graphics driver's own time for a frame's drawing (a time-elapsed query
// per frame, read back a few frames later without waiting for it). Needs a
// current context; `create` finds whether the driver keeps time.
#include <array>
#include <optional>

#include "app/window/gl_api.h"

namespace app::window {

class GpuTimer {
public:
    bool create();
    void destroy();
    // Around one frame's drawing; a begin without its end is ended first.
    void begin();
    void end();
    // The latest frame's time that the driver has reported, in seconds.
    std::optional<double> latest();

private:
    static constexpr int ring = 4;
    std::array<GLuint, ring> queries_{};
    std::array<bool, ring> pending_{};
    int next_ = 0;      // the query the next frame uses
    bool active_ = false;
    bool ok_ = false;
    std::optional<double> latest_;
};

}  // namespace app::window
