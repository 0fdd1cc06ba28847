#include "platform/fpskit/ai/sight.h"

#include <cmath>
#include <vector>

#include "engine/physics/physics.h"
#include "platform/fpskit/core/combat.h"
#include "platform/fpskit/weapons/hitscan.h"

namespace fpskit {

bool sees(engine::World& world, engine::Vec3 eye, const engine::SceneObject* self,
          const Damageable& target, engine::Vec3 point) {
    engine::Vec3 d = point - eye;
    float dist = engine::length(d);
    // The points coincide, so there is no direction to cast in and d / dist would be unusable.
    if (dist < 1e-4f) return true;
    engine::RaycastHit hit;
    if (!cast_past(world, eye, d / dist, dist + 0.05f, self, hit)) return true;
    if (damageable_of(*hit.collider) == &target) return true;
    // A hit at the very point (a target without colliders standing on a surface).
    return hit.distance >= dist - 0.02f;
}

bool geometry_blocks(engine::World& world, engine::Vec3 from, engine::Vec3 to) {
    // Reused, and room made once for a line through a whole fight's fighters:
    // a frame allocates nothing when a line first crosses more of them.
    static std::vector<engine::RaycastHit> hits;
    if (hits.capacity() == 0) hits.reserve(256);
    engine::Vec3 d = to - from;
    float dist = engine::length(d);
    if (dist < 1e-4f) return false;
    world.service<engine::Physics>().raycast_all(from, d / dist, dist, hits);
    for (const engine::RaycastHit& h : hits)
        if (!damageable_of(*h.collider)) return true;
    return false;
}

bool in_view_cone(engine::Vec3 from, engine::Vec3 forward, engine::Vec3 to, float full_angle) {
    engine::Vec3 d = to - from;
    d.y = 0;
    forward.y = 0;
    float dl = engine::length(d), fl = engine::length(forward);
    if (dl < 1e-4f || fl < 1e-4f) return true;
    float c = engine::dot(d, forward) / (dl * fl);
    // Comparing cosines avoids an arc cosine: a 120 degree cone accepts values from 0.5 up, 60
    // degrees to either side.
    return c >= std::cos(0.5f * full_angle * engine::deg2rad);
}

}  // namespace fpskit
