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
#include "platform/fpskit/core/console_bounds.h"
#include "platform/fpskit/player/fps_player.h"
#include "platform/fpskit/player/player_lookup.h"

namespace fpskit {
namespace {

using engine::Console;
using engine::DataError;
using engine::ExpectationFailed;

constexpr float arrival_distance = 0.75f;

bool flag(const std::string& s, const std::string& usage) {
    if (s == "true") return true;
    if (s == "false") return false;
    throw DataError("usage: " + usage);
}

void arity(const Console::Args& args, size_t lo, size_t hi, const std::string& usage) {
    if (args.size() < lo || args.size() > hi) throw DataError("usage: " + usage);
}

std::string fixed(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(v));
    return buf;
}

FpsPlayer& the_player(Console& c, const std::string& command) {
    return console_player(c, command);
}

FpsInput& input_of(Console& c, const std::string& command) {
    return console_player_input(c, command);
}

bool compare(float have, const std::string& op, float want, const std::string& usage) {
    if (op == "<") return have < want;
    if (op == "<=") return have <= want;
    if (op == "==") return std::abs(have - want) <= 1e-3f;
    if (op == "!=") return std::abs(have - want) > 1e-3f;
    if (op == ">=") return have >= want;
    if (op == ">") return have > want;
    throw DataError("usage: " + usage);
}

}  // namespace

void install_player_commands() {
    Console::add_command(
        "player-walk", "player-walk X Y [FRAMES]",
        "move input (x right, y forward) for FRAMES frames; without FRAMES until `player-walk 0 0`",
        [](Console& c, const Console::Args& args, std::string_view) {
            const std::string usage = "player-walk X Y [FRAMES]";
            arity(args, 2, 3, usage);
            FpsInput& in = input_of(c, "player-walk");
            engine::Vec2 move{engine::console_number(args[0], usage),
                              engine::console_number(args[1], usage)};
            int frames = args.size() == 3 ? console_frames(args[2], usage) : -1;
            bool stop = move.x == 0 && move.y == 0;
            in.scripted.move = stop ? engine::Vec2{} : move;
            in.scripted.move_frames = stop ? 0 : frames;
        });
    Console::add_command(
        "player-look", "player-look YAW PITCH", "turn by degrees (right, up) on the next frame",
        [](Console& c, const Console::Args& args, std::string_view) {
            const std::string usage = "player-look YAW PITCH";
            arity(args, 2, 2, usage);
            FpsInput& in = input_of(c, "player-look");
            in.scripted.press.look +=
                {engine::console_number(args[0], usage), engine::console_number(args[1], usage)};
        });
    Console::add_command("player-face", "player-face PATH",
                         "turn at once toward the object (its aim point when it is a fighter)",
                         [](Console& c, const Console::Args& args, std::string_view) {
                             arity(args, 1, 1, "player-face PATH");
                             FpsPlayer& p = the_player(c, "player-face");
                             engine::SceneObject& target = c.object_at(args[0]);
                             engine::Vec3 point = target.transform().position();
                             for (const auto& comp : target.components())
                                 if (auto* d = dynamic_cast<Damageable*>(comp.get())) {
                                     point = d->aim_point();
                                     break;
                                 }
                             p.face(point);
                         });
    Console::add_command(
        "player-goto", "player-goto X Z [SECONDS]",
        "walk toward the point, stepping frames, until within 0.75 m (default at most 10 s; fails "
        "naming where the player stopped)",
        [](Console& c, const Console::Args& args, std::string_view) {
            const std::string usage = "player-goto X Z [SECONDS]";
            arity(args, 2, 3, usage);
            FpsPlayer& p = the_player(c, "player-goto");
            engine::Ref<FpsPlayer> player = &p;
            FpsInput& in = input_of(c, "player-goto");
            engine::Ref<FpsInput> input = &in;
            engine::Vec3 to{engine::console_number(args[0], usage), 0, engine::console_number(args[1], usage)};
            double limit = args.size() == 3 ? console_seconds(args[2], usage, c.frame_time) : 10.0;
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
                throw ExpectationFailed("player-goto: stopped at (" + fixed(at.x) + ", " +
                                        fixed(at.z) + "), " + fixed(distance()) + " m from (" +
                                        fixed(to.x) + ", " + fixed(to.z) + ") after " +
                                        fixed(float(spent)) + " s");
            }
        });
    Console::add_command("player-jump", "player-jump", "press jump on the next frame",
                         [](Console& c, const Console::Args& args, std::string_view) {
                             arity(args, 0, 0, "player-jump");
                             input_of(c, "player-jump").scripted.press.jump = true;
                         });
    Console::add_command("player-crouch", "player-crouch true|false", "hold crouch / let go",
                         [](Console& c, const Console::Args& args, std::string_view) {
                             const std::string usage = "player-crouch true|false";
                             arity(args, 1, 1, usage);
                             input_of(c, "player-crouch").scripted.crouch = flag(args[0], usage);
                         });
    Console::add_command("player-sprint", "player-sprint true|false", "hold sprint / let go",
                         [](Console& c, const Console::Args& args, std::string_view) {
                             const std::string usage = "player-sprint true|false";
                             arity(args, 1, 1, usage);
                             input_of(c, "player-sprint").scripted.sprint = flag(args[0], usage);
                         });
    Console::add_command("player-grenade", "player-grenade true|false",
                         "hold the grenade (its arc shows) / let go (thrown)",
                         [](Console& c, const Console::Args& args, std::string_view) {
                             const std::string usage = "player-grenade true|false";
                             arity(args, 1, 1, usage);
                             input_of(c, "player-grenade").scripted.grenade = flag(args[0], usage);
                         });
    Console::add_command("player-menu", "player-menu", "press the menu input on the next frame",
                         [](Console& c, const Console::Args& args, std::string_view) {
                             arity(args, 0, 0, "player-menu");
                             input_of(c, "player-menu").scripted.press.menu = true;
                         });
    Console::add_command("player-hurt", "player-hurt DAMAGE",
                         "deal the player a hit of DAMAGE from the world",
                         [](Console& c, const Console::Args& args, std::string_view) {
                             const std::string usage = "player-hurt DAMAGE";
                             arity(args, 1, 1, usage);
                             FpsPlayer& p = the_player(c, "player-hurt");
                             Hit hit;
                             hit.damage = console_damage(args[0], usage);
                             hit.point = p.aim_point();
                             hit.direction = {0, -1, 0};
                             p.take_hit(hit);
                         });
    Console::add_command(
        "player-health", "player-health", "print the hit points",
        [](Console& c, const Console::Args& args, std::string_view) {
            arity(args, 0, 0, "player-health");
            c.print("player-health: " + fixed(the_player(c, "player-health").hit_points));
        });
    Console::add_command("expect-player-health", "expect-player-health OP VALUE",
                         "fail unless hit points OP VALUE (OP: < <= == != >= >)",
                         [](Console& c, const Console::Args& args, std::string_view) {
                             const std::string usage = "expect-player-health OP VALUE";
                             arity(args, 2, 2, usage);
                             float have = the_player(c, "expect-player-health").hit_points;
                             float want = engine::console_number(args[1], usage);
                             if (!compare(have, args[0], want, usage))
                                 throw ExpectationFailed("player hit points are " + fixed(have) +
                                                         ", expected " + args[0] + " " + args[1]);
                         });
}

}  // namespace fpskit
