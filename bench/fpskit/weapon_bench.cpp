// The player's frame with the autofire report: the kit's input (two name
// lookups and the autofire ray), the rifle, the weapon switcher, the kit's ammo
// label and the game's ammo mirror. Idle, with the view on a wall, a frame must
// not allocate; firing on a body (the magazine topped up) reports its count.
// The pistol held at the sights (the aim held, the view narrowed, the label on
// its counts) must not allocate either.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "engine/data/scenes.h"
#include "engine/scene/world.h"
#include "game/kit/player_pref.h"
#include "platform/fpskit/weapons/weapon.h"
#include "platform/fpskit/weapons/weapon_switcher.h"

namespace {

constexpr float frame_delta = 1.0f / 60.0f;
// Four seconds of game time at 60 frames a second.
constexpr int warm_up_frames = 240;

// The player looks along +z at a wall 20 m ahead, or (with `body`) at a
// soldier 10 m ahead; with `pistol` a pistol is the third weapon.
std::string player_scene(bool body, bool pistol) {
    // Starts with a comma because it is appended after the wall, the last object of the list. The
    // eye is at 1.6 m, above the body box, which ends at 1.4 m, and within the head sphere, which
    // spans 1.45 to 1.95 m, so a level ray meets the head.
    std::string target = body ? R"(,
  {"name": "Target", "position": [0, 0, 10], "tag": "Flesh", "components": [
     {"type": "CharacterDamage", "fields": {"hit_points": 1e9}},
     {"type": "BoxCollider", "fields": {"size": [0.6, 1.4, 0.4], "centre": [0, 0.7, 0]}}],
   "children": [{"name": "Head", "position": [0, 1.7, 0], "tag": "Flesh",
                 "components": [{"type": "SphereCollider", "fields": {"radius": 0.25}}]}]})"
                              : "";
    // Components refer to each other by object path, so renaming an object here means changing the
    // fields that name it and the lookups in run_frames. Recoil is zero to keep the rifle's shots
    // from turning the view off its target. The wall spans 0 to 3 m in height, so it covers the
    // eye's line.
    std::string scene = R"({"objects": [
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
    if (pistol) {
        // Replaces the first match only, and the text must match the scene above exactly, spaces
        // included: a failed find gives npos, and replace then throws std::out_of_range.
        auto put = [&scene](const std::string& what, const std::string& with) {
            scene.replace(scene.find(what), what.size(), with);
        };
        put(R"("knife": "Shooter/Eye/Knife"})",
            R"("knife": "Shooter/Eye/Knife", "pistol": "Shooter/Eye/Pistol"})");
        // The pistol is inserted ahead of the knife, whose opening text is written back at the end
        // so that the rest of its object still follows.
        put(R"({"name": "Knife", "active": false,)",
            R"({"name": "Pistol", "active": false, "components": [{"type": "Weapon", "fields": {"input": "Shooter",
          "eye": "Shooter/Eye", "automatic": false, "magazine_size": 12, "magazine": 12,
          "shot_sound": "pistol_shot", "shot_sound_at_muzzle": true}}]},
       {"name": "Knife", "active": false,)");
        put(R"("fields": {"weapon": "Shooter/Eye/M4NEW"}})",
            R"("fields": {"weapon": "Shooter/Eye/M4NEW", "sidearm": "Shooter/Eye/Pistol"}})");
    }
    return scene;
}

// With `strict` the first frame that allocates ends the run as an error; without it the
// allocations are only averaged into a counter.
void run_frames(benchmark::State& state, bool body, bool strict, bool pistol = false) {
    engine::World world;
    engine::scenes(world).load_scene_text(player_scene(body, pistol), "weapon bench");
    // A static setting shared by the whole process, so it is switched off again after the measured
    // loop.
    game::PlayerPref::AutoFire = true;
    auto* gun = world.find_path("Shooter/Eye/M4NEW")->get_component<fpskit::Weapon>();
    if (pistol) {
        world.find_path("Shooter/Eye")->get_component<fpskit::WeaponSwitcher>()->take_pistol();
        // From here the top-ups and the shot count follow the weapon in hand, not the rifle.
        gun = world.find_path("Shooter/Eye/Pistol")->get_component<fpskit::Weapon>();
        auto* input = world.find_path("Shooter")->get_component<fpskit::FpsInput>();
        input->injected.state.aim_held = true;
        input->injected.frames = -1;  // held from now on
    }
    for (int i = 0; i < warm_up_frames; ++i) {
        // Refilled before each frame, so the magazine does not run down and bring reloads into the
        // measurement.
        gun->magazine = gun->magazine_size;
        world.step_frame(frame_delta);
    }
    // Loading the scene must have allocated something, so a zero here means nothing is being
    // counted, and a strict run would pass without having tested anything.
    if (bench::allocation_count() == 0) {
        state.SkipWithError("the allocation counter is not linked in");
        return;
    }
    // Taken after the warm-up, so its shots stay out of the average.
    int shots_before = gun->shots_fired();
    uint64_t total = 0;
    int64_t frames = 0;
    std::string error;
    for (auto _ : state) {
        gun->magazine = gun->magazine_size;
        // The count is read right around the step, which keeps the building of the error text
        // below out of it.
        uint64_t before = bench::allocation_count();
        world.step_frame(frame_delta);
        uint64_t made = bench::allocation_count() - before;
        ++frames;
        total += made;
        if (strict && made != 0) {
            // Held in a string declared outside the loop, since it also tells the code after the
            // loop that the run failed.
            error = "frame " + std::to_string(frames) + " allocated " + std::to_string(made) +
                    " time(s)";
            state.SkipWithError(error.c_str());
            break;
        }
    }
    game::PlayerPref::AutoFire = false;
    // A failed run reports no counters.
    if (!error.empty()) return;
    state.counters["allocs_per_frame"] = double(total) / double(frames);
    state.counters["shots_per_frame"] = double(gun->shots_fired() - shots_before) / double(frames);
    // Read once after the last frame, to show how far the pistol was raised when the run ended.
    if (pistol) state.counters["at_the_sights"] = gun->aim_amount();
}

void BM_AutofireFrameIdle(benchmark::State& state) { run_frames(state, false, true); }
BENCHMARK(BM_AutofireFrameIdle)->Name("fpskit/player_frame/autofire_on_a_wall");

// Not strict: firing on a body may allocate, and the run reports how much per frame.
void BM_AutofireFrameFiring(benchmark::State& state) { run_frames(state, true, false); }
BENCHMARK(BM_AutofireFrameFiring)->Name("fpskit/player_frame/autofire_firing_on_a_body");

// Uses the wall scene, so the pistol is aimed with no body in front of it.
void BM_PistolAtTheSights(benchmark::State& state) { run_frames(state, false, true, true); }
BENCHMARK(BM_PistolAtTheSights)->Name("fpskit/player_frame/pistol_at_the_sights_on_a_wall");

}  // namespace
