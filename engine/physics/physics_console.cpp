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

// Three decimals per component. snprintf stops at 95 characters plus the terminator, so very large
// components lose their tail instead of overrunning `buf`.
std::string format(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", double(v.x), double(v.y), double(v.z));
    return buf;
}

// Dereferences `hit.collider`, so call it only after a raycast has returned true and filled `hit`.
std::string describe(const RaycastHit& hit) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", double(hit.distance));
    return "\"" + hit.collider->object().path() + "\" (" + hit.collider->type().name() + ") at " +
           format(hit.point) + " distance " + buf + " normal " + format(hit.normal);
}

void raycast(Console& c, const Console::Args& a, std::string_view) {
    // MAX is the optional seventh argument, so a[6] is read only when exactly seven arguments were
    // given; otherwise the ray has no length limit.
    float max = a.size() == 7 ? Console::float_arg("raycast", a[6]) : infinite_distance;
    RaycastHit hit;
    auto& physics = c.world().service<Physics>();
    if (physics.raycast(Console::vec3_arg("raycast", a, 0), Console::vec3_arg("raycast", a, 3), max,
                        hit))
        c.print("raycast: " + describe(hit));
    else
        c.print("raycast: nothing");
}

void expect_raycast(Console& c, const Console::Args& a, std::string_view) {
    const char* cmd = "expect-raycast";
    RaycastHit hit;
    auto& physics = c.world().service<Physics>();
    // The arguments are laid out by index: 0 to 2 origin, 3 to 5 direction, 6 the maximum
    // distance, 7 the expected path.
    bool found = physics.raycast(Console::vec3_arg(cmd, a, 0), Console::vec3_arg(cmd, a, 3),
                                 Console::float_arg(cmd, a[6]), hit);
    const std::string& want = a[7];
    // `none` is a reserved word here and is tested first, so it is never compared with an object's
    // path.
    if (want == "none") {
        if (found) throw ExpectationFailed("ray hit " + describe(hit) + ", expected nothing");
        return;
    }
    // The miss has to be ruled out before the next check, which reads `hit.collider`.
    if (!found) throw ExpectationFailed("ray hit nothing, expected \"" + want + "\"");
    // Whole path strings are compared, so a hit on another object further down the same path still
    // fails.
    if (hit.collider->object().path() != want)
        throw ExpectationFailed("ray hit " + describe(hit) + ", expected \"" + want + "\"");
}

void rays_hit_triggers(Console& c, const Console::Args& a, std::string_view) {
    // The result of word_arg is used as a position in the list, where "true" is 1. Swapping the
    // two words would invert the setting, which stays on the world's Physics service for later
    // commands.
    c.world().service<Physics>().rays_hit_triggers =
        Console::word_arg("rays-hit-triggers", a[0], {"false", "true"}) == 1;
}

void controller_move(Console& c, const Console::Args& a, std::string_view) {
    // The downcast relies on component_at having been asked for this very type name; keep the two
    // in step.
    auto& cc = static_cast<CharacterController&>(c.component_at(a[0], "CharacterController"));
    uint8_t flags = cc.move(Console::vec3_arg("controller-move", a, 1));
    // The flags are separate bits, so several can be set after one move. Each word brings its own
    // leading space: sides and below together print "touched sides below".
    std::string touched;
    if (flags & collided_sides) touched += " sides";
    if (flags & collided_above) touched += " above";
    if (flags & collided_below) touched += " below";
    c.print("controller-move: \"" + a[0] + "\" now at " + format(cc.transform().position()) +
            ", touched" + (touched.empty() ? std::string(" nothing") : touched) +
            (cc.grounded() ? ", grounded" : ""));
}

}  // namespace

// The two numbers in each entry are the smallest and largest argument counts. The handlers index
// their arguments on the strength of them, so a change to a handler's indices needs a matching
// change here.
void install_physics_commands() {
    Console::add({"raycast", "raycast X Y Z DX DY DZ [MAX]",
                  "print the nearest hit of a ray (default mask)", 6, 7, raycast});
    Console::add({"expect-raycast", "expect-raycast X Y Z DX DY DZ MAX PATH|none",
                  "fail unless the ray's nearest hit is on the object at PATH (none: it hits "
                  "nothing)",
                  8, 8, expect_raycast});
    Console::add({"rays-hit-triggers", "rays-hit-triggers true|false",
                  "whether rays hit trigger colliders (Physics::rays_hit_triggers)", 1, 1,
                  rays_hit_triggers});
    Console::add({"controller-move", "controller-move PATH X Y Z",
                  "move the CharacterController at PATH, print where it went and what it touched",
                  4, 4, controller_move});
}

}  // namespace engine
