// The cost of a frame: behaviours' frame calls against plain virtual calls,
// sleeping sequences against none, and name lookups among many objects.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "alloc_counter.h"
#include "engine/data/registry.h"
#include "engine/scene/world.h"
#include "engine/sequence/sequence.h"

namespace {

constexpr float frame_delta = 1.0f / 60.0f;
constexpr int crowd = 10'000;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string numbered(const char* prefix, int i) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", i);
    return std::string(prefix) + digits;
}

// A behaviour whose frame call does nothing: what is left is the engine's cost
// of reaching it.
class BenchTicker final : public engine::Behaviour {
public:
    void on_frame() override {}
};

// Owns sequences and takes no frame calls.
class BenchSequenceHost final : public engine::Behaviour {};

ENGINE_TYPE(BenchTicker, "BenchTicker") {}
ENGINE_TYPE(BenchSequenceHost, "BenchSequenceHost") {}

// The types of this file, added before a world loads them.
void add_types() {
    engine::add_type<BenchTicker>();
    engine::add_type<BenchSequenceHost>();
}

}  // namespace

// --- frame calls against plain virtual calls --------------------------------

// The plain loop's objects: one heap object each, as big as a ticker, called
// through the base class. Outside the anonymous namespace, so the compiler
// cannot know every overrider and must make real indirect calls, as the
// engine's frame loop does.
namespace bench {
struct FrameTarget {
    virtual ~FrameTarget() = default;
    virtual void on_frame() {}
};
struct EmptyTarget : FrameTarget {
    void on_frame() override {}
    unsigned char payload[sizeof(BenchTicker) - sizeof(FrameTarget)] = {};
};
}  // namespace bench

namespace {

using bench::EmptyTarget;
using bench::FrameTarget;

std::vector<std::unique_ptr<FrameTarget>> make_targets(int count) {
    std::vector<std::unique_ptr<FrameTarget>> targets;
    targets.reserve(size_t(count));
    for (int i = 0; i < count; ++i) targets.push_back(std::make_unique<EmptyTarget>());
    return targets;
}

[[gnu::noinline]] void call_all(FrameTarget* const* targets, size_t count) {
    for (size_t i = 0; i < count; ++i) targets[i]->on_frame();
}

std::vector<FrameTarget*> raw(const std::vector<std::unique_ptr<FrameTarget>>& owned) {
    std::vector<FrameTarget*> out;
    out.reserve(owned.size());
    for (const auto& t : owned) out.push_back(t.get());
    return out;
}

void BM_VirtualCallLoop(benchmark::State& state) {
    auto owned = make_targets(crowd);
    auto targets = raw(owned);
    for (auto _ : state) call_all(targets.data(), targets.size());
    state.SetItemsProcessed(state.iterations() * crowd);
}
BENCHMARK(BM_VirtualCallLoop)->Name("virtual_call_loop/10000");

void BM_FrameOfBehaviours(benchmark::State& state) {
    double frame_seconds = 0.0;
    {
        add_types();
        engine::World world;
        for (int i = 0; i < crowd; ++i)
            world.create_object(numbered("Ticker", i)).add_component<BenchTicker>();
        world.step_frame(frame_delta);  // the before-first-frame calls
        auto start = Clock::now();
        for (auto _ : state) world.step_frame(frame_delta);
        frame_seconds = seconds_since(start);
    }
    // The same number of plain loops, for the ratio.
    auto owned = make_targets(crowd);
    auto targets = raw(owned);
    call_all(targets.data(), targets.size());
    auto start = Clock::now();
    for (int64_t i = 0; i < state.iterations(); ++i) call_all(targets.data(), targets.size());
    double loop_seconds = seconds_since(start);

    double n = double(state.iterations());
    state.counters["frame_us"] = frame_seconds / n * 1e6;
    state.counters["loop_us"] = loop_seconds / n * 1e6;
    state.counters["ratio"] = frame_seconds / loop_seconds;
    state.SetItemsProcessed(state.iterations() * crowd);
}
BENCHMARK(BM_FrameOfBehaviours)->Name("frame/10000_behaviours_vs_virtual_loop");

// --- sleeping sequences -----------------------------------------------------

constexpr int due_per_frame = 10;

engine::Sequence every_frame(int64_t& resumes) {
    for (;;) {
        ++resumes;
        co_await engine::next_frame();
    }
}

engine::Sequence sleep_long() {
    for (;;) co_await engine::wait_seconds(1e9f);
}

// A world with 10 sequences resuming every frame and `sleepers` sequences
// waiting far beyond the run, spread over a few hosts.
struct SequenceScene {
    explicit SequenceScene(int sleepers, int64_t& resumes) {
        add_types();
        auto& busy = world.create_object("Busy").add_component<BenchSequenceHost>();
        for (int i = 0; i < due_per_frame; ++i) busy.start_sequence(every_frame(resumes));
        constexpr int hosts = 10;
        std::vector<BenchSequenceHost*> owners;
        for (int h = 0; h < hosts; ++h)
            owners.push_back(
                &world.create_object(numbered("Sleepers", h)).add_component<BenchSequenceHost>());
        for (int i = 0; i < sleepers; ++i) owners[size_t(i % hosts)]->start_sequence(sleep_long());
        world.step_frame(frame_delta);
    }
    engine::World world;
};

double time_sequence_frames(int sleepers, int64_t frames) {
    int64_t resumes = 0;
    SequenceScene scene(sleepers, resumes);
    auto start = Clock::now();
    for (int64_t i = 0; i < frames; ++i) scene.world.step_frame(frame_delta);
    return seconds_since(start);
}

void BM_FrameWithSleepingSequences(benchmark::State& state) {
    const int sleepers = int(state.range(0));
    int64_t resumes = 0;
    double frame_seconds = 0.0;
    {
        SequenceScene scene(sleepers, resumes);
        if (scene.world.scheduler().running_count() != size_t(sleepers + due_per_frame)) {
            state.SkipWithError("the sequences did not all start");
            return;
        }
        resumes = 0;
        auto start = Clock::now();
        for (auto _ : state) scene.world.step_frame(frame_delta);
        frame_seconds = seconds_since(start);
    }
    double n = double(state.iterations());
    state.counters["resumed_per_frame"] = double(resumes) / n;
    if (sleepers > 0) {
        // The same frames with only the 10 due sequences.
        double alone = time_sequence_frames(0, state.iterations());
        state.counters["ratio_vs_10_only"] = frame_seconds / alone;
    }
}
BENCHMARK(BM_FrameWithSleepingSequences)
    ->Name("frame/10_due_sequences")
    ->Arg(0)
    ->Arg(9'990)
    ->ArgName("sleeping");

// --- object activity ----------------------------------------------------------

// Deactivating and reactivating one untagged object among `count` active ones
// (a pooled bullet or effect). The cost should not depend on the count.
void BM_ToggleActivity(benchmark::State& state) {
    const int count = int(state.range(0));
    add_types();
    engine::World world;
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < count; ++i) objects.push_back(&world.create_object(numbered("Shell", i)));
    engine::SceneObject& pooled = *objects[size_t(count / 2)];
    pooled.set_active(false);
    pooled.set_active(true);
    bench::AllocationScope allocations;
    for (auto _ : state) {
        pooled.set_active(false);
        pooled.set_active(true);
    }
    if (world.find(pooled.name()) != &pooled) {
        state.SkipWithError("the pooled object is not found after reactivation");
        return;
    }
    state.counters["allocs_per_toggle"] = double(allocations.count()) / double(state.iterations());
}
BENCHMARK(BM_ToggleActivity)
    ->Name("activity/toggle_one_among")
    ->Arg(100)
    ->Arg(1'000)
    ->Arg(10'000)
    ->ArgName("objects");

// --- name lookup ------------------------------------------------------------

void BM_FindByName(benchmark::State& state) {
    const bool present = state.range(0) != 0;
    const int among = int(state.range(1));
    add_types();
    engine::World world;
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < among; ++i) objects.push_back(&world.create_object(numbered("Crate", i)));
    std::vector<std::string> names;
    std::vector<engine::SceneObject*> expected;
    for (int i = 0; i < among; ++i) {
        names.push_back(numbered(present ? "Crate" : "Barrel", i));
        expected.push_back(present ? objects[size_t(i)] : nullptr);
    }
    // Looked up in a scrambled order, so successive lookups share nothing.
    std::vector<size_t> order(names.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (size_t i : order) {
        if (world.find(names[i]) != expected[i]) {
            state.SkipWithError("find returned the wrong object");
            return;
        }
    }
    size_t k = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        engine::SceneObject* found = world.find(names[order[k]]);
        benchmark::DoNotOptimize(found);
        if (++k == order.size()) k = 0;
    }
    state.counters["allocs_per_find"] = double(allocations.count()) / double(state.iterations());
    // A plain hash map of the same names, looked up the same number of times.
    std::unordered_map<std::string, engine::SceneObject*> map;
    for (size_t i = 0; i < objects.size(); ++i) map.emplace(numbered("Crate", int(i)), objects[i]);
    k = 0;
    auto start = Clock::now();
    for (int64_t i = 0; i < state.iterations(); ++i) {
        auto it = map.find(names[order[k]]);
        engine::SceneObject* found = it == map.end() ? nullptr : it->second;
        benchmark::DoNotOptimize(found);
        if (++k == order.size()) k = 0;
    }
    state.counters["map_ns"] = seconds_since(start) / double(state.iterations()) * 1e9;
    state.counters["find_ns"] = benchmark::Counter(
        1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindByName)->Name("find")->Args({1, 10'000})->Args({0, 10'000})->Args({1, 100'000})
    ->ArgNames({"present", "among"});

}  // namespace
