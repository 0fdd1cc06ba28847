// Tween stepping cost: running tweens in Frame mode (1,000, 64,000 and 256,000),
// per tween per frame, with the heap allocations of a steady frame; and the same
// number of float tweens stepped with the tweeny library as a reference.
//
//   TweenTimerFrame / TweenAlphaFrame   whole frames of a world holding only the
//                                       tweens (the dispatcher's Frame list and
//                                       the engine's frame around it)
//   TweenTimerDispatch / TweenAlphaDispatch   the Frame list's dispatch alone
//   TweenyFloat                         tweeny::tween<float>::step on each tween
//
// Counters: per_tween (time per tween per frame), allocs_per_frame (heap
// allocations of the measured work per frame; 0 in a steady state).
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas_group.h"
#include "tweens/behaviour_manager.h"
#include "tweens/tween_kinds.h"

namespace {

constexpr float frame_delta = 1.0f / 60.0f;

// A world of `tween_count` looping tweens of kind T, each on its own object,
// driven by the Frame list and spread over their pass so they do not wrap together.
template <typename T>
std::unique_ptr<engine::World> make_world(int tween_count) {
    auto world = std::make_unique<engine::World>();
    // Built under an inactive root, then started together.
    engine::SceneObject& root = world->create_object("Tweens");
    root.set_active(false);
    for (int i = 0; i < tween_count; ++i) {
        engine::SceneObject& o = world->create_object("Tween", &root.transform());
        if constexpr (std::is_same_v<T, Flen::TweenAlpha>) o.add_component<engine::CanvasGroup>();
        T& t = o.add_component<T>();
        t.update = Flen::BehaviourManager::Mode::Frame;
        t.flags = Flen::ITween::Flag::Loop;
        t.duration = 2.0f;
        if constexpr (std::is_same_v<T, Flen::TweenAlpha>) t.to = 1.0f;
        t.factor.position = float(i) / float(tween_count);
    }
    root.set_active(true);
    for (int i = 0; i < 10; ++i) world->step_frame(frame_delta);  // warm-up
    return world;
}

// Allocations made by the measured work itself (not by the benchmark loop).
struct Allocations {
    uint64_t total = 0;
    template <typename F>
    void measure(F&& work) {
        const uint64_t before = bench::allocation_count();
        work();
        total += bench::allocation_count() - before;
    }
};

void set_counters(benchmark::State& state, const Allocations& allocs) {
    const int tween_count = int(state.range(0));
    state.counters["per_tween"] =
        benchmark::Counter(double(tween_count), benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(allocs.total), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * tween_count);
}

template <typename T>
void whole_frames(benchmark::State& state) {
    const int tween_count = int(state.range(0));
    auto world = make_world<T>(tween_count);
    if (Flen::BehaviourManager::list(Flen::BehaviourManager::Mode::Frame).size() !=
        size_t(tween_count))
        state.SkipWithError("the tweens are not registered");
    Allocations allocs;
    for (auto _ : state) allocs.measure([&] { world->step_frame(frame_delta); });
    set_counters(state, allocs);
}

template <typename T>
void dispatch_only(benchmark::State& state) {
    auto world = make_world<T>(int(state.range(0)));
    auto& list = Flen::BehaviourManager::list(Flen::BehaviourManager::Mode::Frame);
    Allocations allocs;
    for (auto _ : state) allocs.measure([&] { list.invoke(frame_delta); });
    set_counters(state, allocs);
}

void TweenTimerFrame(benchmark::State& state) {
    whole_frames<Flen::TweenTimer>(state);
}
void TweenAlphaFrame(benchmark::State& state) {
    whole_frames<Flen::TweenAlpha>(state);
}
void TweenTimerDispatch(benchmark::State& state) {
    dispatch_only<Flen::TweenTimer>(state);
}
void TweenAlphaDispatch(benchmark::State& state) {
    dispatch_only<Flen::TweenAlpha>(state);
}

// The same work with tweeny: a linear float tween from 0 to 1 over one pass,
// stepped by the frame's share of its pass, restarted when it ends, its value
// written to a target like an opacity.
void TweenyFloat(benchmark::State& state) {
    const int tween_count = int(state.range(0));
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(tween_count);
    for (int i = 0; i < tween_count; ++i) {
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(2000).via(tweeny::easing::linear));
        tweens.back().seek(float(i) / float(tween_count), true);
    }
    std::vector<float> targets(tween_count);
    const float step = frame_delta / 2.0f;
    Allocations allocs;
    for (auto _ : state) {
        allocs.measure([&] {
            for (int i = 0; i < tween_count; ++i) {
                tweeny::tween<float>& t = tweens[size_t(i)];
                if (t.progress() >= 1.0f) t.seek(0.0f, true);
                targets[size_t(i)] = t.step(step, true);
            }
        });
        benchmark::DoNotOptimize(targets.data());
        benchmark::ClobberMemory();
    }
    set_counters(state, allocs);
}

}  // namespace

BENCHMARK(TweenTimerFrame)->Unit(benchmark::kMillisecond)->Arg(64000);
BENCHMARK(TweenAlphaFrame)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(64000)->Arg(256000);
BENCHMARK(TweenTimerDispatch)->Unit(benchmark::kMillisecond)->Arg(64000);
BENCHMARK(TweenAlphaDispatch)->Unit(benchmark::kMillisecond)->Arg(64000);
BENCHMARK(TweenyFloat)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(64000)->Arg(256000);
