// Timed waits: `sleepers` sequences sleeping in turn, each waking once every
// sleepers/10 frames so that 10 fall due in every frame, against a frame of
// just 10 sequences that resume every frame. The cost of a frame should not
// grow with the number of sequences asleep.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/data/registry.h"
#include "engine/scene/world.h"
#include "engine/sequence/sequence.h"

namespace {

class BenchSleeperHost final : public engine::Behaviour {};

ENGINE_TYPE(BenchSleeperHost, "BenchSleeperHost") {}

// The types of this file, added before a world loads them.
void add_types() {
    engine::add_type<BenchSleeperHost>();
}

}  // namespace

namespace {

constexpr float frame_delta = 1.0f / 60.0f;
constexpr int due_per_frame = 10;
constexpr int hosts = 10;

using Clock = std::chrono::steady_clock;

engine::Sequence every_frame(int64_t& resumes) {
    for (;;) {
        ++resumes;
        co_await engine::next_frame();
    }
}

// Half a frame off the frame times, so rounding never moves a wake by a frame.
engine::Sequence sleep_in_turn(int first_frame, int period_frames, int64_t& resumes) {
    co_await engine::wait_seconds((float(first_frame) - 0.5f) * frame_delta);
    for (;;) {
        ++resumes;
        co_await engine::wait_seconds(float(period_frames) * frame_delta);
    }
}

struct Scene {
    Scene(int sleepers, int64_t& resumes) {
        add_types();
        std::vector<BenchSleeperHost*> owners;
        for (int h = 0; h < hosts; ++h)
            owners.push_back(&world.create_object("Host" + std::to_string(h))
                                  .add_component<BenchSleeperHost>());
        if (sleepers == 0) {
            for (int i = 0; i < due_per_frame; ++i) owners[0]->start_sequence(every_frame(resumes));
        } else {
            const int period = sleepers / due_per_frame;
            for (int i = 0; i < sleepers; ++i)
                owners[size_t(i % hosts)]->start_sequence(
                    sleep_in_turn(1 + i / due_per_frame, period, resumes));
        }
        // One full round, so every sleeper has woken once.
        world.step_frames(sleepers / due_per_frame + 2, frame_delta);
    }
    engine::World world;
};

double seconds_for(Scene& scene, int64_t frames) {
    auto start = Clock::now();
    for (int64_t i = 0; i < frames; ++i) scene.world.step_frame(frame_delta);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_SleepersInTurn(benchmark::State& state) {
    const int sleepers = int(state.range(0));
    int64_t resumes = 0;
    Scene scene(sleepers, resumes);
    resumes = 0;
    auto start = Clock::now();
    for (auto _ : state) scene.world.step_frame(frame_delta);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double n = double(state.iterations());
    state.counters["resumed_per_frame"] = double(resumes) / n;
    int64_t alone_resumes = 0;
    Scene alone(0, alone_resumes);
    double alone_seconds = seconds_for(alone, state.iterations());
    state.counters["frame_us"] = seconds / n * 1e6;
    state.counters["ten_only_us"] = alone_seconds / n * 1e6;
    state.counters["ratio_vs_10_only"] = seconds / alone_seconds;
}
BENCHMARK(BM_SleepersInTurn)
    ->Name("sequences/sleepers_in_turn")
    ->Arg(10'000)
    ->Arg(100'000)
    ->ArgName("sleepers");

}  // namespace
