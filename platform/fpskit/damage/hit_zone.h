#pragma once
// Hit zones: where on a fighter a round struck. A soldier's body is a set of
// colliders laid out like a body, each on the figure part it covers, and the
// part's name tells the zone:
//   "Head"                          head   (the weapon's head multiplier)
//   "ArmL", "ArmR", "LegL", "LegR"  limb   (the weapon's limb multiplier)
//   anything else ("Torso", "Body", a plain body collider)  torso (×1)
// The zones follow the figure's poses (walk, crouch, death) because they sit
// on the posed parts.
#include <string_view>

#include "engine/scene/scene_object.h"
#include "platform/fpskit/core/combat.h"

namespace engine {
class GizmoDraw;
class Transform;
}  // namespace engine

namespace fpskit {

HitZone zone_of(std::string_view part_name);
inline HitZone zone_of(const engine::SceneObject& part) { return zone_of(part.name()); }
const char* zone_name(HitZone z);

// Draws every enabled collider at or below `root` as a wire shape coloured by
// its zone (head red, torso yellow, limbs cyan): the zones debug view.
void draw_hit_zones(const engine::Transform& root, engine::GizmoDraw& draw);

}  // namespace fpskit
