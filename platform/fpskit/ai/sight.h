#pragma once
// The soldiers' geometric tests: seeing a fighter and being hidden by walls.
#include "engine/core/math/vec.h"
#include "engine/scene/world.h"

namespace fpskit {

class Damageable;

// Whether `target` is in sight from `eye`: the first solid thing along the ray
// to `point` (past `self`'s own colliders) belongs to the target, or nothing
// stands between them at all. Never through a wall.
bool sees(engine::World& world, engine::Vec3 eye, const engine::SceneObject* self,
          const Damageable& target, engine::Vec3 point);

// Whether the map's geometry (anything that is not a fighter) stands between
// `from` and `to`.
bool geometry_blocks(engine::World& world, engine::Vec3 from, engine::Vec3 to);

// Whether `to` lies inside the cone of `full_angle` degrees around the
// horizontal `forward` seen from `from` (measured in the ground plane).
bool in_view_cone(engine::Vec3 from, engine::Vec3 forward, engine::Vec3 to, float full_angle);

}  // namespace fpskit
