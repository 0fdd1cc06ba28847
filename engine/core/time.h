#pragma once
// Frame time: scaled, unscaled and fixed deltas, the time scale, the maximum
// frame delta and the frame count. One instance lives in the world.
#include <cstdint>

namespace engine {

// Bounds that keep every frame short and every scripted run finite: the time
// scale (the maximum delta already bounds the unscaled delta), the fixed steps
// one frame runs (the rest of a longer frame's scaled time is dropped) and the
// frames one console command or command-line option may ask for.
inline constexpr float max_time_scale = 100.0f;
inline constexpr int max_fixed_steps_per_frame = 100;
inline constexpr double max_frames_per_request = 1e8;

struct Time {
    float time_scale = 1.0f;            // 0..max_time_scale (clamped as each frame begins)
    float maximum_delta = 1.0f / 3.0f;  // cap on the unscaled delta of one frame
    float fixed_delta = 0.02f;          // fixed step length in scaled seconds

    float delta = 0.0f;           // scaled delta of the current frame
    float unscaled_delta = 0.0f;  // real (or headless fixed) delta of the current frame
    double time = 0.0;            // scaled seconds since start
    double unscaled_time = 0.0;   // unscaled seconds since start
    double fixed_time = 0.0;      // scaled time at the current fixed step
    int64_t frame_count = 0;      // frames begun so far
    bool in_fixed_step = false;

    // Current step delta: the fixed length inside a fixed step, else the frame delta.
    float step_delta() const { return in_fixed_step ? fixed_delta : delta; }
};

}  // namespace engine
