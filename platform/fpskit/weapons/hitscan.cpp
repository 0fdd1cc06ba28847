#include "platform/fpskit/weapons/hitscan.h"

#include <vector>

namespace fpskit {

bool cast_past(engine::World& world, engine::Vec3 origin, engine::Vec3 direction, float range,
               const engine::SceneObject* shooter, engine::RaycastHit& out, uint32_t mask) {
    auto& physics = world.service<engine::Physics>();
    if (!shooter) return physics.raycast(origin, direction, range, out, mask);
    // Reused, and made room for a ray through a crowd of fighters' zone colliders
    // at once, so that a longer ray than any before does not allocate mid-fight.
    static std::vector<engine::RaycastHit> hits = [] {
        std::vector<engine::RaycastHit> v;
        v.reserve(1024);
        return v;
    }();
    physics.raycast_all(origin, direction, range, hits, mask);
    const engine::Transform& own = shooter->transform();
    for (const engine::RaycastHit& h : hits) {
        const engine::Transform& t = h.collider->object().transform();
        if (&t == &own || t.is_child_of(own)) continue;
        out = h;
        return true;
    }
    return false;
}

ShotResult fire_shot(engine::World& world, engine::Vec3 origin, engine::Vec3 direction, float range,
                     Hit hit, float head_multiplier, const engine::SceneObject* shooter,
                     float limb_multiplier) {
    ShotResult r;
    r.hit = cast_past(world, origin, direction, range, shooter, r.ray);
    if (!r.hit) return r;
    r.target = damageable_of(*r.ray.collider);
    if (!r.target) return r;
    // No friendly fire: a shot stops at a fighter of the shooter's own side.
    if (shooter)
        for (const auto& c : shooter->components())
            if (auto* own = dynamic_cast<const Damageable*>(c.get()); own && own->side == r.target->side)
                return r;
    r.zone = zone_of(r.ray.collider->object());
    r.head = r.zone == HitZone::Head;
    hit.head = r.head;
    hit.zone = r.zone;
    if (r.zone == HitZone::Head) hit.damage *= head_multiplier;
    if (r.zone == HitZone::Limb) hit.damage *= limb_multiplier;
    hit.point = r.ray.point;
    hit.direction = engine::normalized(direction);
    const bool was_alive = r.target->alive();
    r.target->take_hit(hit);
    r.killed = was_alive && !r.target->alive();
    return r;
}

}  // namespace fpskit
