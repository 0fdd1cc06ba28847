#pragma once
// Pilot: a bot that plays the kit's player with the player's own controls.
//
// Once a frame, drive() looks at what the player could know — the enemies in
// its field of view and line of sight, the enemy noises within earshot, the
// objective points the game shows (passed in by the caller), and the map's
// navigation mesh — and writes what it wants into the player's FpsInput
// (injected move, look, fire, reload, jump for the next frame). It never moves
// or turns the player itself and never touches another object.
//
// What it does, first that applies:
//   fight      an enemy is in view and in sight (it looks round every
//              `look_interval`, like a player's glance; the one it fights it
//              watches every frame): walk closer while it is far (unless
//              hurt: then it fights from where it stands);
//              turn onto it at a steady hand's rate and, crouched, fire once
//              the aim is on the body (short bursts at range, held fire up
//              close); the pistol once the rifle's magazine is empty (a
//              switch is quicker than a reload), the rifle again once the
//              pistol is empty too, reloading an empty magazine; the knife,
//              walked up to the enemy, once every gun is dry; back off while
//              badly hurt. Out of the fight it goes back to the rifle and
//              reloads it when it is empty
//   dodge      run from an enemy grenade that landed near, away from it
//   grenade    an enemy it fought has gone into cover (out of sight for a
//              moment, alive): of the launch angles, the one whose flight comes
//              down by the place it was last seen; turn to it holding the
//              grenade key, let go once on it (one such throw every
//              `grenade_pause` seconds, while it carries grenades)
//   supplies   hurt (under `want_health` hit points), walk to the nearest health
//              pack within `supply_reach`; low on rounds, to an ammunition box
//   goals      walk onto the first objective point not yet tried (standing on
//              a point that stays for a few seconds marks it tried; when all
//              are tried they are tried again)
//   listen     turn toward, then walk to, the latest enemy noise heard
//   explore    walk to points of the mesh's main piece far from where it has
//              been, one after the other, glancing left and right
// Walking follows the mesh's path corners, looking where it goes; a player that
// stops moving while it walks jumps and takes another way for a moment.
//
// It owns its random source (seeded by the caller): it draws nothing from the
// engine's, so a run replayed without the pilot draws the same numbers.
// Allocation-free once running (its buffers are reserved up front).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/core/random.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"
#include "platform/fpskit/input/fps_input.h"
#include "platform/fpskit/player/fps_player.h"
#include "platform/fpskit/weapons/weapon_switcher.h"

namespace fpskit {

class Damageable;

class Pilot {
public:
    explicit Pilot(uint64_t seed);

    // Decides the next frame's input of the scene's player (none: nothing to do).
    void drive(engine::World& world, std::span<const engine::Vec3> goals);

    // What it did last, for logs: "fight", "goal", "listen", "explore", "idle".
    const char* doing() const { return doing_; }

    // Tuning.
    float view_angle = 110.0f;    // degrees of the view in which it notices enemies
    float sight_range = 80.0f;    // metres
    float turn_rate = 540.0f;     // degrees per second at most
    float fire_error = 1.0f;      // degrees off the aim point it always fires at
    float engage_range = 26.0f;   // metres: farther targets are walked toward first
    float goal_dwell = 3.0f;      // seconds on a goal before it counts as tried
    float hurt_retreat = 35.0f;   // hit points under which it backs off while fighting
    float hurt_hold = 80.0f;      // hit points under which it no longer closes in
    float look_interval = 0.1f;   // seconds between looks round for enemies (the one
                                  // it fights is watched every frame)
    float grenade_pause = 8.0f;   // seconds at least between its grenades
    float want_health = 70.0f;    // hit points under which it goes for a health pack
    int want_rounds = 40;         // rounds (magazine and spare) under which it goes for a box
    float supply_reach = 30.0f;   // metres: farther supplies are left

private:
    bool find_player(engine::World& world);
    Damageable* pick_target(engine::World& world, engine::Vec3 eye, engine::Vec3 forward);
    void fight(engine::World& world, Damageable& target, engine::Vec3 eye, float dt);
    bool heard(engine::World& world, engine::Vec3 here, engine::Vec3& where);
    // `glance`: degrees it looks aside of the way ahead while it walks.
    void walk_to(engine::World& world, engine::Vec3 goal, float dt, float glance = 0);
    void turn_toward(engine::Vec3 point, engine::Vec3 eye, float dt, float& yaw_error);
    bool goal_step(engine::World& world, std::span<const engine::Vec3> goals, float dt);
    void explore(engine::World& world, float dt);
    // Presses what takes `slot` out (nothing while it is out or a switch is under way).
    void take(WeaponSlot slot);
    // The rifle back in hand and loaded while nothing is to be fought.
    void rearm();
    bool dodge_step(engine::World& world, engine::Vec3 here, float dt);
    bool grenade_step(engine::World& world, engine::Vec3 eye, float dt);
    bool supplies_step(engine::World& world, engine::Vec3 here, float dt);

    engine::Random rng_;
    engine::Ref<FpsPlayer> player_;
    engine::Ref<FpsInput> input_;
    engine::Ref<WeaponSwitcher> hands_;  // none: the rifle and knife found by name
    InputState out_{};
    const char* doing_ = "idle";

    // Walking: the path to `path_goal_` and when it was planned.
    std::vector<engine::Vec3> corners_;
    size_t next_corner_ = 1;  // the corner it walks to (0 is where the path began)
    engine::Vec3 path_goal_{};
    double path_time_ = -1;
    // Stuck watch: where the player stood when it last made progress.
    engine::Vec3 progress_at_{};
    double progress_time_ = 0;
    double detour_until_ = -1;
    engine::Vec3 detour_{};

    // Goals tried (by position) and the one being stood on.
    std::vector<engine::Vec3> tried_;
    int dwelling_ = -1;
    double dwell_since_ = 0;

    // Exploring and listening; where it has been (a ring of points).
    std::array<engine::Vec3, 24> trail_{};
    size_t trail_next_ = 0;
    double next_trail_ = -1;
    engine::Vec3 wander_{};
    double wander_until_ = -1;
    engine::Vec3 noise_at_{};
    double noise_time_ = -1e9;

    engine::Ref<Damageable> target_;
    double next_look_ = -1;       // the next look round for enemies
    double pause_until_ = -1;     // between bursts
    int burst_start_ = 0;         // the rifle's shot count when the burst began
    double last_fight_ = -1e9;
    // The enemy last fought, where and when it was last seen; a throw at it.
    engine::Ref<Damageable> lost_;
    engine::Vec3 lost_at_{};
    double lost_time_ = -1e9;
    double next_grenade_ = -1;
    bool aiming_grenade_ = false;
    float grenade_yaw_ = 0, grenade_pitch_ = 0;
    int grenade_frames_ = 0;
    uint32_t surface_ = 0;
};

}  // namespace fpskit
