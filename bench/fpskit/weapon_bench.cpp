// The player's frame with the autofire report: the kit's input (two name
// lookups and the autofire ray), the rifle, the weapon switcher, the kit's ammo
// label and the game's ammo mirror. Idle, with the view on a wall, a frame must
// not allocate; firing on a body (the magazine topped up) reports its count.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "engine/data/scenes.h"
#include "engine/scene/world.h"
#include "game/kit/player_pref.h"
#include "platform/fpskit/weapons/weapon.h"

namespace {

constexpr float frame_delta = 1.0f / 60.0f;
constexpr int warm_up_frames = 240;

// The player looks along +z at a wall 20 m ahead, or (with `body`) at a
// soldier 10 m ahead.
std::string player_scene(bool body) {
    std::string target = body ? R"(,
  {"name": "Target", "position": [0, 0, 10], "tag": "Flesh", "components": [
     {"type": "CharacterDamage", "fields": {"hit_points": 1e9}},
     {"type": "BoxCollider", "fields": {"size": [0.6, 1.4, 0.4], "centre": [0, 0.7, 0]}}],
   "children": [{"name": "Head", "position": [0, 1.7, 0], "tag": "Flesh",
                 "components": [{"type": "SphereCollider", "fields": {"radius": 0.25}}]}]})"
                              : "";
    return R"({"objects": [
  {"name": "Shooter", "components": [{"type": "FpsInput", "fields": {"mainCamera": "Shooter/Eye", "range": 500}}],
   "children": [{"name": "Eye", "position": [0, 1.6, 0],
     "components": [{"type": "Camera"},
       {"type": "WeaponSwitcher", "fields": {"input": "Shooter", "rifle": "Shooter/Eye/M4NEW", "knife": "Shooter/Eye/Knife"}}],
     "children": [
       {"name": "M4NEW", "components": [{"type": "Weapon", "fields": {"input": "Shooter", "eye": "Shooter/Eye",
          "muzzle_flash": "Shooter/Eye/M4NEW/Flash", "recoil_pitch": 0, "recoil_yaw": 0}}],
        "children": [{"name": "Flash", "active": false}]},
       {"name": "Knife", "active": false, "components": [{"type": "MeleeWeapon", "fields": {"input": "Shooter", "eye": "Shooter/Eye"}}]}]}]},
  {"name": "Hud", "children": [
     {"name": "KitAmmo", "components": [{"type": "Label"}, {"type": "AmmoLabel", "fields": {"weapon": "Shooter/Eye/M4NEW"}}]},
     {"name": "AmmoBullets", "components": [{"type": "Label"}, {"type": "AmmoBullets", "fields": {"txt": "Hud/AmmoBullets"}}]}]},
  {"name": "Wall", "position": [0, 1.5, 20], "components": [{"type": "BoxCollider", "fields": {"size": [40, 3, 0.5]}}]})" +
           target + "]}";
}

void run_frames(benchmark::State& state, bool body, bool strict) {
    engine::World world;
    engine::scenes(world).load_scene_text(player_scene(body), "weapon bench");
    game::PlayerPref::AutoFire = true;
    auto* rifle = world.find_path("Shooter/Eye/M4NEW")->get_component<fpskit::Weapon>();
    for (int i = 0; i < warm_up_frames; ++i) {
        rifle->magazine = rifle->magazine_size;
        world.step_frame(frame_delta);
    }
    if (bench::allocation_count() == 0) {
        state.SkipWithError("the allocation counter is not linked in");
        return;
    }
    int shots_before = rifle->shots_fired();
    uint64_t total = 0;
    int64_t frames = 0;
    std::string error;
    for (auto _ : state) {
        rifle->magazine = rifle->magazine_size;
        uint64_t before = bench::allocation_count();
        world.step_frame(frame_delta);
        uint64_t made = bench::allocation_count() - before;
        ++frames;
        total += made;
        if (strict && made != 0) {
            error = "frame " + std::to_string(frames) + " allocated " + std::to_string(made) +
                    " time(s)";
            state.SkipWithError(error.c_str());
            break;
        }
    }
    game::PlayerPref::AutoFire = false;
    if (!error.empty()) return;
    state.counters["allocs_per_frame"] = double(total) / double(frames);
    state.counters["shots_per_frame"] = double(rifle->shots_fired() - shots_before) / double(frames);
}

void BM_AutofireFrameIdle(benchmark::State& state) { run_frames(state, false, true); }
BENCHMARK(BM_AutofireFrameIdle)->Name("fpskit/player_frame/autofire_on_a_wall");

void BM_AutofireFrameFiring(benchmark::State& state) { run_frames(state, true, false); }
BENCHMARK(BM_AutofireFrameFiring)->Name("fpskit/player_frame/autofire_firing_on_a_body");

}  // namespace
