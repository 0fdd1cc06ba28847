/*
 * Finds the enemy nearest the centre of the view and bends a device's look toward it.
 * aim_assist_target tries several heights on each fighter and returns the turn still needed as yaw
 * and pitch; assisted_look takes that result, slows the look and adds a limited drift. Neither
 * keeps state between calls, so the target is found anew for each frame's look.
 */
#include "platform/fpskit/input/aim_assist.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/scene/world.h"

namespace fpskit {

using engine::Vec3;

namespace {

float yaw_of(Vec3 d) { return std::atan2(d.x, d.z) * engine::rad2deg; }
float pitch_of(Vec3 d) { return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::rad2deg; }

// Heights on a fighter the assist looks for, from its feet.
constexpr float body_heights[] = {0.8f, 1.2f, 1.7f};

}  // namespace

AimTarget aim_assist_target(engine::World& world, Vec3 eye, Vec3 forward, Side foe,
                            const AimAssistTuning& tuning) {
    AimTarget best;
    if (engine::length_squared(forward) < 1e-8f) return best;
    forward = engine::normalized(forward);
    const float cos_cone = std::cos(tuning.near_degrees * engine::deg2rad);
    // Starts at the cone's edge and rises with each accepted point: at 5 degrees the first must
    // beat about 0.996. Testing it before the raycast spares rays for points that could not win.
    float best_cos = cos_cone;
    Vec3 best_dir{};
    auto& physics = world.service<engine::Physics>();
    for (Damageable* d : world.service<Combatants>().all()) {
        if (d->side != foe || !d->alive() || !d->exposed()) continue;
        const Vec3 feet = d->transform().position();
        for (float h : body_heights) {
            const Vec3 to = feet + Vec3{0, h, 0} - eye;
            const float dist = engine::length(to);
            if (dist < 1e-3f || dist > tuning.range) continue;
            const Vec3 dir = to / dist;
            const float c = engine::dot(dir, forward);
            if (c <= best_cos) continue;
            // Never through walls: the first thing on the way is this fighter or nothing.
            engine::RaycastHit hit;
            if (physics.raycast(eye, dir, dist, hit) && hit.collider) {
                Damageable* owner = damageable_of(*hit.collider);
                if (!owner) continue;  // the world's geometry
            }
            best_cos = c;
            best_dir = dir;
            best.found = true;
            best.fighter = d;
        }
    }
    if (best.found) {
        // The wrapped difference takes the short way round: from yaw 170 to -170 it is 20, not
        // -340.
        best.yaw = engine::delta_angle(yaw_of(forward), yaw_of(best_dir));
        best.pitch = pitch_of(best_dir) - pitch_of(forward);
    }
    return best;
}

engine::Vec2 assisted_look(engine::Vec2 look, const AimTarget& target, bool moving, float dt,
                           const AimAssistTuning& tuning) {
    if (!target.found) return look;
    look = look * tuning.slow;
    if (moving && dt > 0) {
        const float step = tuning.pull_degrees_per_second * dt;
        // The clamp prevents overshoot: at 8 degrees a second and dt 0.02 the step is 0.16, so a
        // target 0.1 off adds only 0.1.
        look.x += std::clamp(target.yaw, -step, step);
        look.y += std::clamp(target.pitch, -step, step);
    }
    return look;
}

}  // namespace fpskit
