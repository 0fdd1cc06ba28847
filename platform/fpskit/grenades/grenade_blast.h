#pragma once
// The damage of a grenade's blast. Every live fighter of the other side than
// the thrower's (no friendly fire, as with the rifles) is tested zone by zone:
// a ray from the blast point to the centre of each of its colliders (the hit
// zones of damage/hit_zone.h; the player's body collider) that no wall or
// other map geometry blocks, within `radius`, reaches it. The nearest reached
// zone sets the damage: `damage` at the blast point falling linearly to 0 at
// `radius`. A fighter behind a wall from every zone takes nothing. The hit
// goes through the fighter's own damage path (a soldier's death reports as a
// rifle kill does), dealt by the thrower.
#include "engine/core/math/vec.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "platform/fpskit/core/combat.h"

namespace fpskit {

struct Blast {
    engine::Vec3 point{};
    float radius = 7.0f;
    float damage = 150.0f;
    Side side = Side::Friendly;  // the thrower's side: its fighters are spared
    engine::Ref<engine::SceneObject> thrower;
    bool by_player = false;
};

// The blast's damage to one fighter at its nearest reachable zone (0: none).
float blast_damage_to(engine::World& world, const Blast& blast, const Damageable& fighter,
                      engine::Vec3* zone_point = nullptr);

// Deals the blast to every fighter it reaches; returns how many it hurt.
int deal_blast(engine::World& world, const Blast& blast);

}  // namespace fpskit
