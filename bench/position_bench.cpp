// Writing one position per frame: behaviours that move their own transform,
// against a plain loop of virtual calls that each move an entry of one
// contiguous array, with a plain struct-of-arrays loop as the floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/data/registry.h"
#include "engine/scene/world.h"

namespace {

// Times three ways of adding speed * delta to an x coordinate and reports each as nanoseconds per
// item. The world is timed first, inside the benchmark loop, in a scope that destroys it before
// the two reference loops run. Those loops then repeat for state.iterations() frames, so all three
// averages cover the same number of frames. The items all have speed 1, so a frame adds 1/60 to
// each x whichever way is used.
constexpr float frame_delta = 1.0f / 60.0f;

class BenchMover final : public engine::Behaviour {
public:
    void on_frame() override {
        engine::Transform& t = transform();
        engine::Vec3 p = t.local_position();
        p.x += speed * frame_delta;
        t.set_local_position(p);
    }
    float speed = 1.0f;
};

ENGINE_TYPE(BenchMover, "BenchMover") {}

// The types of this file, added before a world loads them.
void add_types() {
    engine::add_type<BenchMover>();
}

}  // namespace

// Outside the anonymous namespace, so the calls stay indirect.
namespace bench {
struct PositionWriter {
    virtual ~PositionWriter() = default;
    virtual void on_frame() = 0;
};
struct ArrayWriter final : PositionWriter {
    // The pointer is borrowed: the array it points into must outlive the writer and must not
    // reallocate.
    ArrayWriter(engine::Vec3* p, float s) : position(p), speed(s) {}
    void on_frame() override { position->x += speed * frame_delta; }
    engine::Vec3* position;
    float speed;
};
}  // namespace bench

namespace {

using Clock = std::chrono::steady_clock;

// Kept out of line so the compiler cannot fold the loop into its caller, where the writers'
// concrete type could be known.
[[gnu::noinline]] void call_all(bench::PositionWriter* const* w, size_t n) {
    for (size_t i = 0; i < n; ++i) w[i]->on_frame();
}

[[gnu::noinline]] void move_all(float* x, const float* speed, size_t n) {
    for (size_t i = 0; i < n; ++i) x[i] += speed[i] * frame_delta;
}

template <typename F>
double ns_per_item(int64_t frames, size_t items, F&& frame) {
    // One untimed call first touches the memory, so the work runs frames + 1 times but is divided
    // by frames.
    frame();
    auto start = Clock::now();
    for (int64_t i = 0; i < frames; ++i) frame();
    // For example, 20 ms for 1,000 frames of 10,000 items is 20,000,000 / 1,000 / 10,000 = 2 ns
    // per item.
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
           double(frames) / double(items);
}

void BM_PositionWrites(benchmark::State& state) {
    const size_t count = size_t(state.range(0));
    double ours = 0.0;
    {
        add_types();
        engine::World world;
        for (size_t i = 0; i < count; ++i)
            world.create_object("Mover" + std::to_string(i)).add_component<BenchMover>();
        // Work the world does only on its first frame falls here, before the clock starts.
        world.step_frame(frame_delta);
        auto start = Clock::now();
        for (auto _ : state) world.step_frame(frame_delta);
        ours = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
               double(state.iterations()) / double(count);
    }
    std::vector<engine::Vec3> positions(count);
    std::vector<std::unique_ptr<bench::PositionWriter>> owned;
    std::vector<bench::PositionWriter*> writers;
    for (size_t i = 0; i < count; ++i) {
        // positions already has its final size, so the address of each element stays valid for the
        // writers.
        owned.push_back(std::make_unique<bench::ArrayWriter>(&positions[i], 1.0f));
        writers.push_back(owned.back().get());
    }
    double virtual_ns = ns_per_item(state.iterations(), count,
                                    [&] { call_all(writers.data(), writers.size()); });
    std::vector<float> xs(count), speeds(count, 1.0f);
    double soa_ns =
        ns_per_item(state.iterations(), count, [&] { move_all(xs.data(), speeds.data(), count); });
    // Makes the results count as used, so the stores in the reference loops cannot be dropped as
    // dead.
    benchmark::DoNotOptimize(positions.data());
    benchmark::DoNotOptimize(xs.data());
    state.counters["behaviour_ns"] = ours;
    state.counters["virtual_array_ns"] = virtual_ns;
    state.counters["soa_ns"] = soa_ns;
    state.counters["ratio_vs_virtual"] = ours / virtual_ns;
}
BENCHMARK(BM_PositionWrites)
    ->Name("frame/position_writes")
    ->Arg(10'000)
    ->Arg(100'000)
    ->ArgName("behaviours");

}  // namespace
