#pragma once
// One hitscan shot, shared by the player's rifle and the soldiers' weapons: a ray
// from `origin` along `direction` up to `range`, past the shooter's own
// colliders, to the nearest solid thing. When that belongs to a fighter, the
// fighter takes `hit`: its damage times `head_multiplier` on the head zone,
// times `limb_multiplier` on a limb, plain on the torso (damage/hit_zone.h). A
// fighter of the shooter's own side stops the shot but takes no damage.
#include "engine/physics/physics.h"
#include "platform/fpskit/core/combat.h"
#include "platform/fpskit/damage/hit_zone.h"

namespace fpskit {

struct ShotResult {
    bool hit = false;              // the ray met something
    engine::RaycastHit ray;        // where
    Damageable* target = nullptr;  // the fighter it met (none: the world)
    bool head = false;
    HitZone zone = HitZone::Torso;
    bool killed = false;           // this shot took the fighter's last hit points
};

// Arms and legs take less than the torso.
constexpr float default_limb_multiplier = 0.6f;

ShotResult fire_shot(engine::World& world, engine::Vec3 origin, engine::Vec3 direction, float range,
                     Hit hit, float head_multiplier, const engine::SceneObject* shooter,
                     float limb_multiplier = default_limb_multiplier);

// The first solid hit along the ray that is not on `shooter` or below it.
bool cast_past(engine::World& world, engine::Vec3 origin, engine::Vec3 direction, float range,
               const engine::SceneObject* shooter, engine::RaycastHit& out,
               uint32_t mask = engine::default_raycast_mask);

}  // namespace fpskit
