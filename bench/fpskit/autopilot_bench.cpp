// A level as the autopilot meets it, headless:
//
//   fpskit/level_load_warm_cache/N   "GamePlay" loaded for level N and its
//                                    first frame (the map shown, its
//                                    navigation mesh read from a warm disk
//                                    cache; the in-process cache is emptied
//                                    each time). A Recast build fails it.
//   fpskit/autopilot_level/N         level N played by the autopilot from the
//                                    splash scene through the menu to the
//                                    level-complete panel (the mesh from the
//                                    warm cache); times_real_time is game
//                                    seconds per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/autopilot_run.h"
#include "engine/core/random.h"
#include "engine/data/scenes.h"
#include "engine/scene/world.h"
#include "engine/settings/stored_settings.h"
#include "platform/fpskit/nav/nav_disk_cache.h"
#include "platform/fpskit/nav/nav_mesh.h"
#include "platform/options/options.h"

namespace {

constexpr float frame_delta = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

std::filesystem::path bench_dir() {
    auto dir = std::filesystem::temp_directory_path() / "fireteam-autopilot-bench";
    std::filesystem::create_directories(dir);
    return dir;
}

// A fresh settings store and the bench's own mesh cache folder.
void fresh_store() {
    auto dir = bench_dir();
    std::error_code ec;
    std::filesystem::remove(dir / "settings.json", ec);
    engine::stored_settings().open((dir / "settings.json").string());
    engine::stored_settings().set_flush(false);  // as the executable's autopilot runs
    fpskit::set_nav_cache_dir((dir / "nav").string());
}

std::unique_ptr<engine::World> level_world(int level) {
    auto world = std::make_unique<engine::World>();
    world->assets_dir = FIRETEAM_SOURCE_DIR "/assets";
    engine::stored_settings().set_int("Selected_Level", level);
    engine::scenes(*world).load_scene_now("GamePlay");
    world->step_frame(frame_delta);
    return world;
}

void BM_LevelLoadWarmCache(benchmark::State& state) {
    const int level = int(state.range(0));
    fresh_store();
    level_world(level);  // warms the disk cache
    int built = fpskit::nav_mesh_build_count();
    for (auto _ : state) {
        state.PauseTiming();
        fpskit::clear_nav_mesh_cache();
        state.ResumeTiming();
        auto world = level_world(level);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    if (fpskit::nav_mesh_build_count() != built) state.SkipWithError("a mesh was built, not read from the cache");
    fpskit::set_nav_cache_dir("");
}
BENCHMARK(BM_LevelLoadWarmCache)->Name("fpskit/level_load_warm_cache")->DenseRange(1, 4)
    ->Unit(benchmark::kMillisecond);

// One whole run; false when the level was not completed.
bool autopilot_run(int level, double& game, double& wall) {
    fresh_store();
    engine::random().seed(uint64_t(level));
    platform::options::set_text("autofire", "0", true);
    engine::World world;
    world.assets_dir = FIRETEAM_SOURCE_DIR "/assets";
    engine::scenes(world).load_scene_now("splash");
    app::AutopilotRun run(world, level, uint64_t(level), true, 600);
    while (!run.finished()) world.step_frame(frame_delta);
    game = run.game_seconds();
    wall = run.wall_seconds();
    return run.complete();
}

void BM_AutopilotLevel(benchmark::State& state) {
    const int level = int(state.range(0));
    double game = 0, wall = 0, g, w;
    autopilot_run(level, g, w);  // warms the disk cache
    bool complete = true;
    for (auto _ : state) {
        complete &= autopilot_run(level, g, w);
        game += g;
        wall += w;
    }
    state.counters["times_real_time"] = game / wall;
    state.counters["game_seconds"] = g;
    fpskit::set_nav_cache_dir("");
    if (!complete) state.SkipWithError("the autopilot did not complete the level");
}
BENCHMARK(BM_AutopilotLevel)->Name("fpskit/autopilot_level")->Arg(1)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
