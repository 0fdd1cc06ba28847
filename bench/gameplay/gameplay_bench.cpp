// The shipped GamePlay scene played headless:
//
//   gameplay/interface_pass   the interface's per-frame pass (layout, sliders,
//                             buttons) against the whole frame it is part of
//   gameplay/level_speed      how many times faster than real time the level
//                             plays at 60 frames a second
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/data/scenes.h"
#include "engine/scene/world.h"
#include "engine/ui/interface.h"

namespace {

constexpr float frame_delta = 1.0f / 60.0f;
constexpr int warm_up_frames = 120;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<engine::World> gameplay() {
    auto world = std::make_unique<engine::World>();
    world->assets_dir = FIRETEAM_ASSETS;
    engine::scenes(*world).load_scene_now("GamePlay");
    world->step_frames(warm_up_frames, frame_delta);
    return world;
}

void BM_InterfacePass(benchmark::State& state) {
    auto world = gameplay();
    auto& interface = world->service<engine::Interface>();
    for (auto _ : state) interface.frame_pass();
    // The frames around it, for the share.
    const int64_t frames = 600;
    auto start = Clock::now();
    world->step_frames(int(frames), frame_delta);
    double frame_us = seconds_since(start) / double(frames) * 1e6;
    state.counters["frame_us"] = frame_us;
    state.counters["pass_us"] = benchmark::Counter(1e-6 * 1, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_InterfacePass)->Name("gameplay/interface_pass");

void BM_LevelSpeed(benchmark::State& state) {
    auto world = gameplay();
    double played = 0.0, wall = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        world->step_frame(frame_delta);
        wall += seconds_since(start);
        played += double(frame_delta);
    }
    state.counters["times_real_time"] = played / wall;
}
BENCHMARK(BM_LevelSpeed)->Name("gameplay/level_speed");

}  // namespace
