// Console commands that play the kit's player through a fight with the real
// controls, for level scripts:
//
//   player-route X Z [SECONDS]     walk to the point along the navigation mesh
//                                  (around walls), looking where it goes, and take
//                                  the last metres in one step (as controller-move
//                                  does), so what a script checks next counts from
//                                  the moment of arrival; fails naming where the
//                                  player stopped (default at most 20 s)
//   player-engage PATH [SECONDS]   fight the soldier at PATH until it is dead:
//                                  while it is in sight, aim at it and hold fire
//                                  (reloads come from the weapon); while it is not,
//                                  walk toward it along the navigation mesh. Fails
//                                  when the time runs out (default 30 s) or the
//                                  player dies. A soldier already removed counts
//                                  as dead
//
// Readers for scripts that play with the devices (the window's real events):
//
//   expect-player-at X Z TOL       fail unless the player stands within TOL metres of
//                                  (X, Z) on the ground plane
//   expect-player-facing YAW TOL   fail unless the player's body faces YAW degrees
//                                  (0 along +z, 90 along +x) within TOL
//   expect-ammo OP N               fail unless the rifle's magazine OP N (OP: < <= ==
//                                  >= >), the rifle being the Weapon on "M4NEW"
//
// player-route and player-engage step frames. Aiming turns the view straight onto the target, like
// a steady hand; the shots still spread, recoil and miss as the weapon does.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/console/console.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/world.h"
#include "platform/fpskit/core/fallen_fighters.h"
#include "platform/fpskit/nav/navigation.h"
#include "platform/fpskit/player/player_lookup.h"
#include "platform/fpskit/weapons/hitscan.h"
#include "platform/fpskit/weapons/weapon.h"

namespace fpskit {
namespace {

using engine::Console;
using engine::DataError;
using engine::ExpectationFailed;
using engine::Vec3;

constexpr float arrival_distance = 0.3f;
constexpr float final_step = 2.5f;
constexpr float fire_range = 70.0f;

std::string where(Vec3 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", double(p.x), double(p.z));
    return buf;
}

// The next point to walk to on the way to `goal`: the first path corner more than
// half a metre away, or the goal itself without a mesh or a path.
Vec3 next_step(engine::World& world, Vec3 from, Vec3 goal, std::vector<Vec3>& corners) {
    Navigation& nav = world.service<Navigation>();
    if (nav.ready() && nav.find_path(from, goal, corners)) {
        for (const Vec3& c : corners) {
            Vec3 d = c - from;
            if (d.x * d.x + d.z * d.z > 0.25f) return c;
        }
    }
    return goal;
}

float flat_distance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// One frame of walking toward `goal`, looking along the way.
void walk_frame(FpsPlayer& p, FpsInput& in, Vec3 goal, std::vector<Vec3>& corners) {
    Vec3 here = p.transform().position();
    Vec3 step = next_step(p.world(), here, goal, corners);
    Vec3 eye = p.camera ? p.camera->position() : here + Vec3{0, 1.6f, 0};
    p.face({step.x, eye.y, step.z});
    in.scripted.move = move_toward(p, step);
    in.scripted.move_frames = 1;
}

// Whether the player's eye sees `target` (the first solid thing on the line is it).
bool in_sight(FpsPlayer& p, Damageable& target, Vec3 aim) {
    Vec3 eye = p.camera ? p.camera->position() : p.transform().position() + Vec3{0, 1.6f, 0};
    Vec3 d = aim - eye;
    float len = engine::length(d);
    if (len > fire_range || len < 1e-3f) return false;
    engine::RaycastHit hit;
    if (!cast_past(p.world(), eye, d / len, len + 0.5f, &p.object(), hit)) return false;
    return damageable_of(*hit.collider) == &target;
}

void expect_ammo(Console& c, const Console::Args& a, std::string_view) {
    Console::Comparison op = Console::comparison_arg("expect-ammo", a[0]);
    int want = Console::whole_arg("expect-ammo", a[1]);
    engine::SceneObject* rifle = c.world().find("M4NEW");
    Weapon* w = rifle ? rifle->get_component<Weapon>() : nullptr;
    if (!w) throw ExpectationFailed("expect-ammo: no active rifle (a Weapon on \"M4NEW\")");
    if (!Console::holds(op, w->magazine, want))
        throw ExpectationFailed("the rifle's magazine holds " + std::to_string(w->magazine) +
                                ", not " + a[0] + " " + a[1]);
}

void expect_at(Console& c, const Console::Args& a, std::string_view) {
    engine::Vec2 xz = Console::vec2_arg("expect-player-at", a, 0);
    Vec3 want{xz.x, 0, xz.y};
    float tol = Console::float_arg("expect-player-at", a[2]);
    Vec3 at = console_player(c, "expect-player-at").transform().position();
    if (flat_distance(at, want) > tol)
        throw ExpectationFailed("the player is at " + where(at) + ", not within " + a[2] +
                                " m of " + where(want));
}

void expect_facing(Console& c, const Console::Args& a, std::string_view) {
    float want = Console::float_arg("expect-player-facing", a[0]);
    float tol = Console::float_arg("expect-player-facing", a[1]);
    Vec3 f = console_player(c, "expect-player-facing").transform().forward();
    float yaw = std::atan2(f.x, f.z) * 57.29578f;
    float off = std::fmod(std::abs(yaw - want), 360.0f);
    if (off > 180.0f) off = 360.0f - off;
    if (off > tol)
        throw ExpectationFailed("the player faces " + std::to_string(yaw) + " degrees, not " +
                                a[0] + " within " + a[1]);
}

void route(Console& c, const Console::Args& a, std::string_view) {
    engine::Ref<FpsPlayer> player = &console_player(c, "player-route");
    engine::Ref<FpsInput> input = &console_player_input(c, "player-route");
    engine::Vec2 xz = Console::vec2_arg("player-route", a, 0);
    Vec3 goal{xz.x, 0, xz.y};
    double limit = a.size() == 3 ? Console::seconds_arg("player-route", a[2], c.frame_time) : 20.0;
    std::vector<Vec3> corners;
    corners.reserve(Navigation::max_path_corners);
    double spent = 0;
    while (player && input && !player->dead() &&
           flat_distance(player->transform().position(), goal) > final_step && spent < limit) {
        walk_frame(*player, *input, goal, corners);
        c.world().step_frame(c.frame_time);
        spent += c.frame_time;
    }
    if (input) input->scripted.move_frames = 0;
    if (!player || player->dead()) throw ExpectationFailed("player-route: the player died");
    Vec3 at = player->transform().position();
    if (flat_distance(at, goal) <= final_step) {
        if (auto* body = player->get_component<engine::CharacterController>())
            body->move({goal.x - at.x, 0, goal.z - at.z});
        at = player->transform().position();
    }
    if (flat_distance(at, goal) > arrival_distance)
        throw ExpectationFailed("player-route: stopped at " + where(at) + " on the way to " +
                                where(goal) + " after " + std::to_string(int(spent)) + " s");
}

// The fighter at the path, or none when a soldier that fell there was removed
// (it counts as dead); any other missing path is a mistake in the script.
Damageable* fighter_to_engage(Console& c, const std::string& path) {
    engine::SceneObject* at = c.world().find_path(path);
    if (!at) {
        if (!c.world().service<FallenFighters>().fell(path))
            throw DataError("player-engage: no object at \"" + path + "\"");
        c.print("player-engage: \"" + path + "\" is gone");
        return nullptr;
    }
    Damageable* found = nullptr;
    for (const auto& comp : at->components())
        if (auto* d = dynamic_cast<Damageable*>(comp.get())) found = d;
    if (!found) throw DataError("player-engage: \"" + path + "\" is not a fighter");
    return found;
}

void engage(Console& c, const Console::Args& a, std::string_view) {
    Damageable* found = fighter_to_engage(c, a[0]);
    if (!found) return;
    engine::Ref<Damageable> target = found;
    engine::Ref<FpsPlayer> player = &console_player(c, "player-engage");
    engine::Ref<FpsInput> input = &console_player_input(c, "player-engage");
    double limit = a.size() == 2 ? Console::seconds_arg("player-engage", a[1], c.frame_time) : 30.0;
    std::vector<Vec3> corners;
    corners.reserve(Navigation::max_path_corners);
    double spent = 0;
    while (target && target->alive() && player && input && !player->dead() && spent < limit) {
        Vec3 aim = target->aim_point();
        if (in_sight(*player, *target, aim)) {
            player->face(aim);
            input->scripted.move_frames = 0;
            input->injected.state = InputState{};
            input->injected.state.fire_held = true;
            input->injected.state.fire_pressed = true;
            input->injected.frames = 1;
        } else {
            walk_frame(*player, *input, target->transform().position(), corners);
        }
        c.world().step_frame(c.frame_time);
        spent += c.frame_time;
    }
    if (input) input->scripted.move_frames = 0;
    if (!player || player->dead())
        throw ExpectationFailed("player-engage " + a[0] + ": the player died");
    if (target && target->alive())
        throw ExpectationFailed("player-engage " + a[0] + ": still alive after " +
                                std::to_string(int(spent)) + " s, the player at " +
                                where(player->transform().position()));
}

}  // namespace

void install_fight_commands() {
    Console::add(
        {"expect-ammo", "expect-ammo OP N",
         "fail unless the rifle's magazine OP N (OP: < <= == != >= >), the rifle being the "
         "Weapon on \"M4NEW\"",
         2, 2, expect_ammo});
    Console::add({"expect-player-at", "expect-player-at X Z TOL",
                  "fail unless the player stands within TOL metres of (X, Z) on the ground plane",
                  3, 3, expect_at});
    Console::add(
        {"expect-player-facing", "expect-player-facing YAW TOL",
         "fail unless the player's body faces YAW degrees (0 along +z, 90 along +x) within "
         "TOL",
         2, 2, expect_facing});
    Console::add({"player-route", "player-route X Z [SECONDS]",
                  "walk the player to the point along the navigation mesh, looking where it goes; "
                  "fails naming where it stopped (default at most 20 s)",
                  2, 3, route});
    Console::add({"player-engage", "player-engage PATH [SECONDS]",
                  "fight the soldier at PATH with the real controls until it is dead (default at "
                  "most 30 s); fails when the time runs out or the player dies",
                  1, 2, engage});
}

}  // namespace fpskit
