// Console commands of the physics service:
//
//   raycast X Y Z DX DY DZ [MAX]           print the nearest hit of a ray (default mask)
//   expect-raycast X Y Z DX DY DZ MAX PATH fail unless the ray's nearest hit is on the
//                                          object at PATH ("none": it hits nothing)
//   rays-hit-triggers true|false           set Physics::rays_hit_triggers
//   controller-move PATH X Y Z             move the CharacterController at PATH, print
//                                          where it went and what it touched
#include <cstdio>
#include <stdexcept>
#include <string>

#include "engine/console/console.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

Vec3 vec_at(const Console::Args& args, size_t first, const char* usage) {
    return {engine::console_number(args[first], usage),
            engine::console_number(args[first + 1], usage),
            engine::console_number(args[first + 2], usage)};
}

std::string format(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", double(v.x), double(v.y), double(v.z));
    return buf;
}

std::string describe(const RaycastHit& hit) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", double(hit.distance));
    return "\"" + hit.collider->object().path() + "\" (" + hit.collider->type().name() + ") at " +
           format(hit.point) + " distance " + buf + " normal " + format(hit.normal);
}

}  // namespace

void install_physics_commands() {
    Console::add_command(
        "raycast", "raycast X Y Z DX DY DZ [MAX]", "print the nearest hit of a ray (default mask)",
        [](Console& c, const Console::Args& args, std::string_view) {
            const char* usage = "raycast X Y Z DX DY DZ [MAX]";
            if (args.size() != 6 && args.size() != 7)
                throw DataError(std::string("usage: ") + usage);
            float max =
                args.size() == 7 ? engine::console_number(args[6], usage) : infinite_distance;
            RaycastHit hit;
            auto& physics = c.world().service<Physics>();
            if (physics.raycast(vec_at(args, 0, usage), vec_at(args, 3, usage), max, hit))
                c.print("raycast: " + describe(hit));
            else
                c.print("raycast: nothing");
        });
    Console::add_command(
        "expect-raycast", "expect-raycast X Y Z DX DY DZ MAX PATH|none",
        "fail unless the ray's nearest hit is on the object at PATH (none: it hits nothing)",
        [](Console& c, const Console::Args& args, std::string_view) {
            const char* usage = "expect-raycast X Y Z DX DY DZ MAX PATH|none";
            if (args.size() != 8) throw DataError(std::string("usage: ") + usage);
            RaycastHit hit;
            auto& physics = c.world().service<Physics>();
            bool found = physics.raycast(vec_at(args, 0, usage), vec_at(args, 3, usage),
                                         engine::console_number(args[6], usage), hit);
            const std::string& want = args[7];
            if (want == "none") {
                if (found)
                    throw ExpectationFailed("ray hit " + describe(hit) + ", expected nothing");
                return;
            }
            if (!found) throw ExpectationFailed("ray hit nothing, expected \"" + want + "\"");
            if (hit.collider->object().path() != want)
                throw ExpectationFailed("ray hit " + describe(hit) + ", expected \"" + want + "\"");
        });
    Console::add_command("rays-hit-triggers", "rays-hit-triggers true|false",
                         "whether rays hit trigger colliders (Physics::rays_hit_triggers)",
                         [](Console& c, const Console::Args& args, std::string_view) {
                             if (args.size() != 1 || (args[0] != "true" && args[0] != "false"))
                                 throw DataError("usage: rays-hit-triggers true|false");
                             c.world().service<Physics>().rays_hit_triggers = args[0] == "true";
                         });
    Console::add_command(
        "controller-move", "controller-move PATH X Y Z",
        "move the CharacterController at PATH, print where it went and what it touched",
        [](Console& c, const Console::Args& args, std::string_view) {
            const char* usage = "controller-move PATH X Y Z";
            if (args.size() != 4) throw DataError(std::string("usage: ") + usage);
            auto& cc =
                static_cast<CharacterController&>(c.component_at(args[0], "CharacterController"));
            uint8_t flags = cc.move(vec_at(args, 1, usage));
            std::string touched;
            if (flags & collided_sides) touched += " sides";
            if (flags & collided_above) touched += " above";
            if (flags & collided_below) touched += " below";
            c.print("controller-move: \"" + args[0] + "\" now at " +
                    format(cc.transform().position()) + ", touched" +
                    (touched.empty() ? std::string(" nothing") : touched) +
                    (cc.grounded() ? ", grounded" : ""));
        });
}

}  // namespace engine
