// Heap allocations of a steady-state frame: behaviours with frame and
// late-frame calls, each running sequences that loop over every kind of wait.
// A frame that allocates after the warm-up fails the benchmark.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "engine/core/math/vec.h"
#include "engine/data/registry.h"
#include "engine/scene/world.h"
#include "engine/sequence/sequence.h"

namespace {

constexpr float frame_delta = 1.0f / 60.0f;

// A guard that walks back and forth and blinks: its sequences wait in turn for
// scaled seconds, the next frame, a zero-second wait, the end of the frame and
// the next fixed step.
class BenchPatrol final : public engine::Behaviour {
public:
    void on_before_first_frame() override {
        start_sequence(turn_around(), "turn_around");
        start_sequence("blink");
    }
    void on_frame() override {
        auto& t = transform();
        engine::Vec3 p = t.local_position();
        p.z += speed * world().time.delta;
        t.set_local_position(p);
    }
    void on_late_frame() override { travelled += speed < 0.0f ? -speed : speed; }

    engine::Sequence turn_around() {
        for (;;) {
            co_await engine::wait_seconds(pause);
            speed = -speed;
            co_await engine::next_frame();
        }
    }
    engine::Sequence blink() {
        for (;;) {
            co_await engine::next_frame();
            ++blinks;
            co_await engine::wait_seconds(0.0f);
            co_await engine::end_of_frame();
            co_await engine::next_fixed_step();
            co_await engine::wait_seconds(0.1f);
        }
    }

    float speed = 2.0f;
    float pause = 0.5f;
    float travelled = 0.0f;
    int64_t blinks = 0;
};

ENGINE_TYPE(BenchPatrol, "BenchPatrol") {
    t.field("speed", &BenchPatrol::speed);
    t.sequence("blink", &BenchPatrol::blink);
}

// The types of this file, added before a world loads them.
void add_types() {
    engine::add_type<BenchPatrol>();
}

}  // namespace

namespace {

constexpr int patrols = 1'000;
constexpr int warm_up_frames = 600;

void BM_SteadyFrameAllocations(benchmark::State& state) {
    bench::AllocationScope setup;
    add_types();
    engine::World world;
    std::vector<BenchPatrol*> guards;
    for (int i = 0; i < patrols; ++i) {
        auto& g = world.create_object("Guard" + std::to_string(i)).add_component<BenchPatrol>();
        g.pause = 0.25f + 0.05f * float(i % 8);
        guards.push_back(&g);
    }
    world.step_frames(warm_up_frames, frame_delta);
    if (setup.count() == 0) {
        state.SkipWithError("the allocation counter is not linked in");
        return;
    }
    if (world.scheduler().running_count() != size_t(2 * patrols) || guards.front()->blinks == 0) {
        state.SkipWithError("the patrols' sequences are not running");
        return;
    }

    uint64_t total = 0;
    int64_t frames = 0;
    std::string error;
    for (auto _ : state) {
        uint64_t before = bench::allocation_count();
        world.step_frame(frame_delta);
        uint64_t made = bench::allocation_count() - before;
        ++frames;
        if (made != 0) {
            error = "steady-state frame " + std::to_string(frames) + " allocated " +
                    std::to_string(made) + " time(s)";
            state.SkipWithError(error.c_str());
            break;
        }
        total += made;
    }
    if (!error.empty()) return;
    state.counters["allocs_per_frame"] = double(total) / double(frames);
    state.counters["sequences"] = double(world.scheduler().running_count());
}
BENCHMARK(BM_SteadyFrameAllocations)->Name("frame/steady_state_allocations/1000_patrols");

}  // namespace
