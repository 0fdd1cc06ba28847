#include "platform/fpskit/grenades/grenade_blast.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "platform/fpskit/ai/sight.h"

namespace fpskit {

namespace {

// The blast rays start a little above the point (a grenade lies on the floor).
constexpr float lift = 0.15f;

// The nearest zone of the fighter under `t` that the blast reaches: every
// enabled solid collider at or below `t`.
void nearest_zone(engine::World& world, engine::Vec3 from, float radius,
                  const engine::Transform& t, float& best, engine::Vec3& at, bool& any) {
    for (const auto& c : t.object().components()) {
        auto* col = dynamic_cast<const engine::Collider*>(c.get());
        if (!col || !col->active_and_enabled() || col->is_trigger) continue;
        any = true;
        const engine::Vec3 p = col->world_centre();
        const float d = engine::length(p - from);
        if (d >= radius || d >= best) continue;
        if (geometry_blocks(world, from, p)) continue;
        best = d;
        at = p;
    }
    for (const engine::Transform* child : t.children())
        if (child->object().active_self()) nearest_zone(world, from, radius, *child, best, at, any);
}

}  // namespace

float blast_damage_to(engine::World& world, const Blast& blast, const Damageable& fighter,
                      engine::Vec3* zone_point) {
    if (!fighter.alive() || fighter.side == blast.side) return 0;
    const engine::Vec3 from = blast.point + engine::Vec3{0, lift, 0};
    float best = blast.radius;
    engine::Vec3 at = fighter.aim_point();
    bool any = false;
    nearest_zone(world, from, blast.radius, fighter.transform(), best, at, any);
    if (!any) {
        // A fighter without colliders: its body's middle.
        const float d = engine::length(at - from);
        if (d < blast.radius && !geometry_blocks(world, from, at)) best = d;
    }
    if (best >= blast.radius) return 0;
    if (zone_point) *zone_point = at;
    return blast.damage * (1.0f - best / blast.radius);
}

int deal_blast(engine::World& world, const Blast& blast) {
    // The list changes as fighters die (a dead one leaves it): hit a copy's worth
    // by index, from the end.
    const auto& all = world.service<Combatants>().all();
    int hurt = 0;
    for (size_t i = all.size(); i-- > 0;) {
        if (i >= all.size()) continue;
        Damageable* d = all[i];
        engine::Vec3 at;
        const float damage = blast_damage_to(world, blast, *d, &at);
        if (damage <= 0) continue;
        Hit hit;
        hit.damage = damage;
        hit.point = at;
        engine::Vec3 dir = at - blast.point;
        hit.direction = engine::length_squared(dir) > 1e-6f ? engine::normalized(dir)
                                                            : engine::Vec3{0, 1, 0};
        hit.shooter = blast.thrower;
        hit.by_player = blast.by_player;
        hit.zone = HitZone::Torso;
        d->take_hit(hit);
        ++hurt;
    }
    return hurt;
}

}  // namespace fpskit
