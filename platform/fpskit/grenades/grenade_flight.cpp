/*
 * Steps a bouncing ball through the world and answers questions about its path. advance_flight is
 * the one place where motion happens; predict_arc and first_touch run it on their own copy of the
 * flight, so the caller's stays as it was. lob_velocity instead solves the throw in closed form,
 * without looking at obstacles.
 */
#include "platform/fpskit/grenades/grenade_flight.h"

#include <cmath>

#include "engine/core/math/mathf.h"
#include "platform/fpskit/weapons/hitscan.h"

namespace fpskit {

namespace {
constexpr float restitution = 0.35f;   // of the speed into the surface, kept
constexpr float surface_grip = 0.3f;   // of the speed along the surface, lost per bounce
constexpr float rest_speed = 0.6f;     // slower than this on a floor: it lies still
}  // namespace

void advance_flight(engine::World& world, Flight& f, const engine::SceneObject* thrower) {
    if (f.resting) return;
    f.velocity.y -= grenade_gravity * flight_step;
    const engine::Vec3 move = f.velocity * flight_step;
    const float len = engine::length(move);
    // Guards the division below; gravity gets the ball moving again on the next step.
    if (len < 1e-6f) return;
    const engine::Vec3 dir = move / len;
    engine::RaycastHit hit;
    // The ray is longer by the radius so that the ball's surface meets the wall, not its centre.
    if (!cast_past(world, f.position, dir, len + grenade_radius, thrower, hit)) {
        f.position += move;
        return;
    }
    const engine::Vec3 n = hit.normal;
    f.position = hit.point + n * grenade_radius;
    // Negative when moving into the surface. On a floor, (4, -5, 0) gives into = -5 and leaves as
    // (2.8, 1.75, 0).
    const float into = engine::dot(f.velocity, n);
    const engine::Vec3 normal_part = n * into;
    const engine::Vec3 along = f.velocity - normal_part;
    f.velocity = along * (1.0f - surface_grip) - normal_part * restitution;
    f.bounced = true;
    // Only surfaces less than about 53 degrees from level can hold the ball; a slow touch on a
    // wall lets it fall on.
    if (n.y > 0.6f && engine::length(f.velocity) < rest_speed) {
        f.velocity = {};
        f.resting = true;
    }
}

size_t predict_arc(engine::World& world, Flight f, const engine::SceneObject* thrower,
                   std::span<engine::Vec3> out, int every, bool to_landing) {
    size_t n = 0;
    if (out.empty()) return 0;
    out[n++] = f.position;
    // `every` must not be 0. With 40 points and every = 3 the arc covers at most 117 steps, or
    // 1.95 s.
    for (int step = 1; n < out.size() && !f.resting; ++step) {
        advance_flight(world, f, thrower);
        const bool landed = to_landing && f.bounced;
        if (step % every == 0 || f.resting || landed) out[n++] = f.position;
        if (landed) break;
    }
    return n;
}

engine::Vec3 first_touch(engine::World& world, Flight f, const engine::SceneObject* thrower,
                         int max_steps) {
    for (int i = 0; i < max_steps && !f.bounced; ++i) advance_flight(world, f, thrower);
    return f.position;
}

bool lob_velocity(engine::Vec3 from, engine::Vec3 to, float degrees, float max_speed,
                  engine::Vec3& out) {
    engine::Vec3 flat{to.x - from.x, 0, to.z - from.z};
    const float d = engine::length(flat);
    if (d < 0.5f) {
        out = engine::Vec3{0, 2.0f, 0};
        return true;
    }
    flat = flat / d;
    const float a = degrees * engine::deg2rad;
    const float c = std::cos(a);
    // How far gravity must pull the ball below its straight launch line by the time it has covered
    // d. At 45 degrees over 10 m of level ground this is 10, giving a speed of about 9.9.
    const float lift = d * std::tan(a) - (to.y - from.y);
    if (lift <= 0.05f || c <= 0.01f) return false;
    const float speed = std::sqrt(grenade_gravity * d * d / (2.0f * c * c * lift));
    if (speed > max_speed) return false;
    out = flat * (speed * c) + engine::Vec3{0, speed * std::sin(a), 0};
    return true;
}

}  // namespace fpskit
