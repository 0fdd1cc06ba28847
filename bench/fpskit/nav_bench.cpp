// Navigation: building a shipped map's mesh, path queries, and the crowd's
// frame with 32 and 128 agents walking to random goals. A crowd frame that
// allocates (operator new, or Detour's allocator) fails the benchmark.
#include <benchmark/benchmark.h>

#include <DetourAlloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/random.h"
#include "engine/data/scenes.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "platform/fpskit/nav/nav_mesh.h"
#include "platform/fpskit/nav/nav_surface.h"
#include "platform/fpskit/nav/navigation.h"

namespace {

using engine::Vec3;

// Detour's own allocations, counted.
std::atomic<uint64_t> detour_allocations{0};
// Ignores the hint and takes plain malloc memory, which is what lets std::free serve as the
// matching release function.
void* counting_alloc(size_t size, dtAllocHint) {
    ++detour_allocations;
    return std::malloc(size);
}

// The shipped GamePlay scene with one map active and navigable.
struct MapWorld {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    explicit MapWorld(const char* map) {
        dtAllocSetCustom(counting_alloc, std::free);  // before the map's meshes are built
        world->assets_dir = std::string(FIRETEAM_SOURCE_DIR) + "/assets";
        engine::scenes(*world).load_scene_now("GamePlay");
        world->step_frame(1.0f / 60);
        // The result is used without a null check, so the name given must be a child of Maps in
        // the shipped scene.
        engine::SceneObject* o = world->find_path(std::string("Maps/") + map);
        // The surface goes on before the map is switched on, so it is already in place when the
        // object becomes active; a map that has one keeps it.
        if (!o->get_component<fpskit::NavSurface>()) o->add_component<fpskit::NavSurface>();
        o->set_active(true);
    }
    fpskit::Navigation& nav() { return world->service<fpskit::Navigation>(); }
};

void BM_NavBuildDust2(benchmark::State& state) {
    MapWorld w("dust2map");
    fpskit::NavGeometry geometry;
    // Colliders are gathered once, outside the loop, so an iteration times the mesh build and the
    // release of its result.
    geometry.add_colliders(*w.world->find_path("Maps/dust2map"));
    for (auto _ : state) {
        fpskit::NavBuildResult r = fpskit::build_nav_mesh("dust2map", geometry, {});
        benchmark::DoNotOptimize(r.mesh.get());
        if (!r.mesh) state.SkipWithError(r.error.c_str());
    }
    state.counters["triangles"] = double(geometry.triangle_count());
}
BENCHMARK(BM_NavBuildDust2)->Unit(benchmark::kMillisecond);

void BM_NavPathQuery(benchmark::State& state) {
    MapWorld w("dust2map");
    engine::Random rng(5);
    std::vector<Vec3> points(256);
    for (Vec3& p : points) w.nav().random_point(rng, p);
    std::vector<Vec3> corners;
    // Room for the longest path is set aside here, so growth of this vector does not show up in
    // the allocation count.
    corners.reserve(fpskit::Navigation::max_path_corners);
    size_t i = 0, found = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        // Start and goal indices differ by 6i + 3, which is odd, so the two are never the same
        // entry of the 256: query 0 goes from 0 to 3, query 1 from 1 to 10, query 40 from 40 to
        // 27.
        found += w.nav().find_path(points[i % 256], points[(i * 7 + 3) % 256], corners) ? 1 : 0;
        ++i;
    }
    state.counters["found"] = double(found) / double(i);
    state.counters["allocs/query"] = double(allocations.count()) / double(i);
}
BENCHMARK(BM_NavPathQuery)->Unit(benchmark::kMicrosecond);

void BM_NavCrowdFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    MapWorld w("kvitalymap");
    auto& nav = w.nav();
    engine::Random rng(9);
    std::vector<Vec3> goals(512);
    Vec3 start;
    nav.nearest_point({0, 0, -20}, start);
    // Draws again until the goal can be reached from the start, so agents are not sent to cut-off
    // pieces of the mesh. The negated comparison would also turn down a NaN length.
    for (Vec3& g : goals)
        do nav.random_point(rng, g);
        while (!(nav.path_length(start, g) < fpskit::Navigation::unreachable));
    std::vector<int> agents;
    size_t next = 0;
    for (int i = 0; i < count; ++i) {
        // Each agent uses up two goals, one to stand on and one to walk to: agent 0 takes 0 and 1,
        // agent 1 takes 2 and 3. Even 128 agents use only 256 of the 512 entries, so none share
        // one at the start.
        agents.push_back(nav.add_agent(goals[next++ % goals.size()], 0.4f, 1.8f, 3.5f));
        nav.set_target(agents.back(), goals[next++ % goals.size()]);
    }
    // Arrived agents get their next goal before the crowd moves, so replanning is part of the
    // measured frame.
    auto frame = [&] {
        for (int a : agents)
            if (nav.agent_arrived(a, 0.6f)) nav.set_target(a, goals[next++ % goals.size()]);
        nav.update_crowd(1.0f / 60);
    };
    for (int i = 0; i < 120; ++i) frame();  // warm-up: paths planned, buffers grown
    bench::AllocationScope allocations;
    // Detour's counter has been running since the map was loaded, so only its growth from here on
    // belongs to the measured frames.
    uint64_t detour_before = detour_allocations;
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    uint64_t allocs = allocations.count() + (detour_allocations - detour_before);
    state.counters["allocs/frame"] = double(allocs) / double(frames);
    state.counters["agents"] = double(nav.agent_count());
    if (allocs != 0) state.SkipWithError("the crowd frame allocates");
}
BENCHMARK(BM_NavCrowdFrame)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
