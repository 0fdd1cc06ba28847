// Console commands of the kit's player (the scene's FpsPlayer):
//
//   player-walk X Y [FRAMES]         move input (x right, y forward) for FRAMES frames;
//                                    without FRAMES until `player-walk 0 0`
//   player-look YAW PITCH            turn by degrees (right, up) on the next frame
//   player-face PATH                 turn at once toward the object (its aim point
//                                    when it is a fighter)
//   player-goto X Z [SECONDS]        walk toward the point, stepping frames, until
//                                    within 0.75 m (default at most 10 s; fails
//                                    naming where the player stopped)
//   player-jump                      press jump on the next frame
//   player-crouch true|false         hold crouch / let go
//   player-sprint true|false         hold sprint / let go
//   player-grenade true|false        hold the grenade (its arc shows) / let go (thrown)
//   player-menu                      press the menu input on the next frame
//   player-hurt DAMAGE               a hit from the world
//   player-health                    print the hit points
//   expect-player-health OP VALUE    fail unless hit points OP VALUE (OP: < <= == != >= >)
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "engine/console/console.h"
#include "engine/scene/world.h"
#include "platform/fpskit/player/fps_player.h"
#include "platform/fpskit/player/player_lookup.h"

namespace fpskit {
namespace {

using engine::Console;
using engine::ExpectationFailed;

constexpr float arrival_distance = 0.75f;
// Game-play damage never comes near this.
constexpr double most_damage = 1e6;

// Rounds to two decimals for messages; a number too long for the buffer is cut short by snprintf
// rather than written past it.
std::string fixed(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(v));
    return buf;
}

void walk(Console& c, const Console::Args& a, std::string_view) {
    FpsInput& in = console_player_input(c, "player-walk");
    engine::Vec2 move = Console::vec2_arg("player-walk", a, 0);
    int frames = a.size() == 3 ? Console::frames_arg("player-walk", a[2]) : -1;
    bool stop = move.x == 0 && move.y == 0;
    in.scripted.move = stop ? engine::Vec2{} : move;
    in.scripted.move_frames = stop ? 0 : frames;
}

void look(Console& c, const Console::Args& a, std::string_view) {
    FpsInput& in = console_player_input(c, "player-look");
    in.scripted.press.look += Console::vec2_arg("player-look", a, 0);
}

void face(Console& c, const Console::Args& a, std::string_view) {
    FpsPlayer& p = console_player(c, "player-face");
    engine::SceneObject& target = c.object_at(a[0]);
    engine::Vec3 point = target.transform().position();
    for (const auto& comp : target.components())
        if (auto* d = dynamic_cast<Damageable*>(comp.get())) {
            point = d->aim_point();
            break;
        }
    p.face(point);
}

void go_to(Console& c, const Console::Args& a, std::string_view) {
    engine::Ref<FpsPlayer> player = &console_player(c, "player-goto");
    engine::Ref<FpsInput> input = &console_player_input(c, "player-goto");
    engine::Vec2 xz = Console::vec2_arg("player-goto", a, 0);
    engine::Vec3 to{xz.x, 0, xz.y};
    double limit = a.size() == 3 ? Console::seconds_arg("player-goto", a[2], c.frame_time) : 10.0;
    auto distance = [&] {
        engine::Vec3 d = to - player->transform().position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    };
    double spent = 0;
    while (player && input && distance() > arrival_distance && spent < limit) {
        input->scripted.move = move_toward(*player, to);
        input->scripted.move_frames = 1;
        c.world().step_frame(c.frame_time);
        spent += c.frame_time;
    }
    if (input) {
        input->scripted.move = {};
        input->scripted.move_frames = 0;
    }
    if (!player) throw ExpectationFailed("player-goto: the player is gone");
    if (distance() > arrival_distance) {
        engine::Vec3 at = player->transform().position();
        throw ExpectationFailed("player-goto: stopped at (" + fixed(at.x) + ", " + fixed(at.z) +
                                "), " + fixed(distance()) + " m from (" + fixed(to.x) + ", " +
                                fixed(to.z) + ") after " + fixed(float(spent)) + " s");
    }
}

void jump(Console& c, const Console::Args&, std::string_view) {
    console_player_input(c, "player-jump").scripted.press.jump = true;
}

void crouch(Console& c, const Console::Args& a, std::string_view) {
    console_player_input(c, "player-crouch").scripted.crouch =
        Console::bool_arg("player-crouch", a[0]);
}

void sprint(Console& c, const Console::Args& a, std::string_view) {
    console_player_input(c, "player-sprint").scripted.sprint =
        Console::bool_arg("player-sprint", a[0]);
}

void grenade(Console& c, const Console::Args& a, std::string_view) {
    console_player_input(c, "player-grenade").scripted.grenade =
        Console::bool_arg("player-grenade", a[0]);
}

void menu(Console& c, const Console::Args&, std::string_view) {
    console_player_input(c, "player-menu").scripted.press.menu = true;
}

void hurt(Console& c, const Console::Args& a, std::string_view) {
    FpsPlayer& p = console_player(c, "player-hurt");
    Hit hit;
    hit.damage = float(Console::number_arg("player-hurt", a[0], 0, most_damage));
    hit.point = p.aim_point();
    hit.direction = {0, -1, 0};
    p.take_hit(hit);
}

void health(Console& c, const Console::Args&, std::string_view) {
    c.print("player-health: " + fixed(console_player(c, "player-health").hit_points));
}

void expect_health(Console& c, const Console::Args& a, std::string_view) {
    Console::Comparison op = Console::comparison_arg("expect-player-health", a[0]);
    float want = Console::float_arg("expect-player-health", a[1]);
    float have = console_player(c, "expect-player-health").hit_points;
    if (!Console::holds(op, have, want, 1e-3))
        throw ExpectationFailed("player hit points are " + fixed(have) + ", expected " + a[0] +
                                " " + a[1]);
}

}  // namespace

void install_player_commands() {
    Console::add({"player-walk", "player-walk X Y [FRAMES]",
                  "move input (x right, y forward) for FRAMES frames; without FRAMES until "
                  "`player-walk 0 0`",
                  2, 3, walk});
    Console::add({"player-look", "player-look YAW PITCH",
                  "turn by degrees (right, up) on the next frame", 2, 2, look});
    Console::add({"player-face", "player-face PATH",
                  "turn at once toward the object (its aim point when it is a fighter)", 1, 1,
                  face});
    Console::add({"player-goto", "player-goto X Z [SECONDS]",
                  "walk toward the point, stepping frames, until within 0.75 m (default at most "
                  "10 s; fails naming where the player stopped)",
                  2, 3, go_to});
    Console::add({"player-jump", "player-jump", "press jump on the next frame", 0, 0, jump});
    Console::add(
        {"player-crouch", "player-crouch true|false", "hold crouch / let go", 1, 1, crouch});
    Console::add(
        {"player-sprint", "player-sprint true|false", "hold sprint / let go", 1, 1, sprint});
    Console::add({"player-grenade", "player-grenade true|false",
                  "hold the grenade (its arc shows) / let go (thrown)", 1, 1, grenade});
    Console::add(
        {"player-menu", "player-menu", "press the menu input on the next frame", 0, 0, menu});
    Console::add({"player-hurt", "player-hurt DAMAGE",
                  "deal the player a hit of DAMAGE from the world", 1, 1, hurt});
    Console::add({"player-health", "player-health", "print the hit points", 0, 0, health});
    Console::add({"expect-player-health", "expect-player-health OP VALUE",
                  "fail unless hit points OP VALUE (OP: < <= == != >= >)", 2, 2, expect_health});
}

}  // namespace fpskit
