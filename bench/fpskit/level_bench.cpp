// A shipped level in combat, headless: level 1 of "GamePlay" with its packs, the
// squad and the player fighting (the player holds fire through its real input,
// autofire aiming; it takes the soldiers' hits but does not go down, so the
// fight goes on). One iteration is one frame
// of the whole world. When the fight is over (or the player is down) the level
// is loaded again outside the timing. Reports how many times faster than real
// time the level plays and the allocations of steady frames: frames that make no
// new object (a frame that copies one in, as the direction register does for a
// damage indicator when the player is hit, is counted apart). A steady frame
// that allocates after the warm-up fails the benchmark.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "alloc_counter.h"
#include "engine/data/scenes.h"
#include "engine/settings/stored_settings.h"
#include "engine/scene/world.h"
#include "platform/fpskit/core/combat.h"
#include "platform/fpskit/input/fps_input.h"
#include "platform/fpskit/player/fps_player.h"

namespace {

constexpr float frame_delta = 1.0f / 60.0f;
// Past the fly-over (10 s), then 20 s of firing with its reloads, so every
// lazily grown buffer and pooled frame has settled.
constexpr int fly_over_frames = 600;
constexpr int warm_up_frames = 1800;

struct Level {
    std::unique_ptr<engine::World> world;
    fpskit::FpsInput* input = nullptr;
};

Level level_one() {
    Level l;
    l.world = std::make_unique<engine::World>();
    l.world->assets_dir = FIRETEAM_SOURCE_DIR "/assets";
    engine::stored_settings().set_int("Selected_Level", 1);
    engine::scenes(*l.world).load_scene_now("GamePlay");
    for (engine::SceneObject* root : l.world->roots())
        if (root->name() == "Player") {
            l.input = root->get_component<fpskit::FpsInput>();
            if (auto* player = root->get_component<fpskit::FpsPlayer>()) player->hit_points = 1e9f;
        }
    // The fly-over, then a fight as in the measured frames: the sounds, marks and
    // tracers are made and the clips loaded here.
    for (int i = 0; i < warm_up_frames; ++i) {
        if (l.input) {
            l.input->injected.state.fire_held = i > fly_over_frames;
            l.input->injected.frames = 1;
        }
        l.world->step_frame(frame_delta);
    }
    return l;
}

// Enemies still standing.
int enemies_left(engine::World& world) {
    int n = 0;
    for (fpskit::Damageable* d : world.service<fpskit::Combatants>().all())
        n += d->side == fpskit::Side::Enemy && d->alive();
    return n;
}

void BM_LevelInCombat(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "fireteam-level-bench";
    std::filesystem::create_directories(dir);
    engine::stored_settings().open((dir / "settings.json").string());
    Level l = level_one();
    using Clock = std::chrono::steady_clock;
    double played = 0, wall = 0;
    uint64_t steady_allocations = 0, reloads = 0, spawn_frames = 0;
    for (auto _ : state) {
        if (enemies_left(*l.world) == 0 || !l.input || !l.input->reading) {
            state.PauseTiming();
            l = level_one();
            ++reloads;
            state.ResumeTiming();
        }
        l.input->injected.state.fire_held = true;
        l.input->injected.frames = 1;
        const uint64_t made = l.world->objects_made();
        if (bench::trace_wanted()) bench::set_allocation_trace(true);
        bench::AllocationScope allocations;
        auto start = Clock::now();
        l.world->step_frame(frame_delta);
        bench::set_allocation_trace(false);
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        const bool spawned = l.world->objects_made() > made;
        if (spawned) ++spawn_frames;
        else steady_allocations += allocations.count();
        if (bench::trace_wanted() && allocations.count())
            std::fprintf(stderr, "-- the allocations above were made by a %s frame\n",
                         spawned ? "spawn" : "steady");
        played += frame_delta;
    }
    state.counters["times_real_time"] = played / wall;
    state.counters["allocations_per_frame"] =
        double(steady_allocations) / double(state.iterations());
    state.counters["reloads"] = double(reloads);
    state.counters["spawn_frames"] = double(spawn_frames);
    if (steady_allocations) state.SkipWithError("a steady frame of the level allocated");
}
BENCHMARK(BM_LevelInCombat)->Name("fpskit/level1_in_combat")->Iterations(20000);

}  // namespace
