// Component lookup: get_component<T> on an object carrying eight components,
// the wanted one last, against a plain scan of the same components comparing a
// type tag (the floor of any lookup by scanning).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/data/registry.h"
#include "engine/scene/world.h"

namespace {

class LookupA final : public engine::Component {};
class LookupB final : public engine::Component {};
class LookupC final : public engine::Component {};
// Not final, because LookupE derives from it; an object with both therefore holds two components
// that are a LookupD.
class LookupD : public engine::Component {};
class LookupE final : public LookupD {};
class LookupF final : public engine::Behaviour {};
class LookupG final : public engine::Behaviour {};
class LookupWanted final : public engine::Component {};

ENGINE_TYPE(LookupA, "LookupA") {}
ENGINE_TYPE(LookupB, "LookupB") {}
ENGINE_TYPE(LookupC, "LookupC") {}
ENGINE_TYPE(LookupD, "LookupD") {}
ENGINE_TYPE(LookupE, "LookupE") { t.base<LookupD>(); }
ENGINE_TYPE(LookupF, "LookupF") {}
ENGINE_TYPE(LookupG, "LookupG") {}
ENGINE_TYPE(LookupWanted, "LookupWanted") {}

// The types of this file, added before a world loads them.
void add_types() {
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count, so these registrations can be repeated within one process.
    engine::add_type<LookupA>();
    engine::add_type<LookupB>();
    engine::add_type<LookupC>();
    engine::add_type<LookupD>();
    engine::add_type<LookupE>();
    engine::add_type<LookupF>();
    engine::add_type<LookupG>();
    engine::add_type<LookupWanted>();
}

}  // namespace

namespace {

constexpr int objects = 1'000;

// The order matters: LookupWanted goes last, so a front-to-back scan passes seven others first.
void add_all(engine::SceneObject& o) {
    o.add_component<LookupA>();
    o.add_component<LookupB>();
    o.add_component<LookupC>();
    o.add_component<LookupD>();
    o.add_component<LookupE>();
    o.add_component<LookupF>();
    o.add_component<LookupG>();
    o.add_component<LookupWanted>();
}

// The floor: the same objects' components as (tag, pointer) pairs.
struct Tagged {
    // The address of the component's TypeInfo, compared by identity, so a scan matches the exact
    // type and not a derived one.
    const void* tag;
    engine::Component* component;
};

// Kept out of line so that the floor pays for a real call. Gives null when no tag matches.
[[gnu::noinline]] engine::Component* scan(const std::vector<Tagged>& list, const void* tag) {
    for (const Tagged& t : list)
        if (t.tag == tag) return t.component;
    return nullptr;
}

void BM_GetComponent(benchmark::State& state) {
    add_types();
    engine::World world;
    std::vector<engine::SceneObject*> all;
    for (int i = 0; i < objects; ++i) {
        all.push_back(&world.create_object("Lookup"));
        add_all(*all.back());
    }
    // The pairs are laid out before any timing, in the order components() yields them, so the
    // floor measures the scan alone.
    std::vector<std::vector<Tagged>> tagged(all.size());
    for (size_t i = 0; i < all.size(); ++i)
        for (const auto& c : all[i]->components()) tagged[i].push_back({&c->type(), c.get()});
    const void* wanted = &engine::TypeInfo::of<LookupWanted>();

    size_t k = 0;
    // Each iteration moves on to the next object and wraps after the last, so lookups do not keep
    // hitting the same one.
    for (auto _ : state) {
        auto* found = all[k]->get_component<LookupWanted>();
        benchmark::DoNotOptimize(found);
        if (++k == all.size()) k = 0;
    }
    // The floor, the same number of times.
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    // Back to the first object, so the floor visits the objects in the same order as the measured
    // loop.
    k = 0;
    for (int64_t i = 0; i < state.iterations(); ++i) {
        auto* found = scan(tagged[k], wanted);
        benchmark::DoNotOptimize(found);
        if (++k == all.size()) k = 0;
    }
    // Wall time per scan: 1,000,000 scans in 5 ms give 5 ns.
    double floor_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      double(state.iterations());
    state.counters["floor_ns"] = floor_ns;
    // The rate is 1e-9 times iterations over seconds, and inverting it leaves nanoseconds per
    // lookup: 1,000,000 lookups in 0.02 s give 0.05, inverted 20. The library uses CPU time here,
    // while floor_ns is wall time.
    state.counters["lookup_ns"] = benchmark::Counter(
        1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetComponent)->Name("lookup/get_component_8th_of_8");

}  // namespace
