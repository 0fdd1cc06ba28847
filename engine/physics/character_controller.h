#pragma once
// The character controller: an upright capsule moved by offsets. move() slides
// it along the non-trigger colliders in its way (walls, floors, ceilings),
// steps onto low obstacles (step_offset) and reports what it touched;
// grounded() says whether the last move touched ground (a surface below it no
// steeper than slope_limit).
//
// The capsule stands along the world's up axis whatever the object's rotation;
// `centre` is an offset in the object's local space; the radius scales with
// the larger of the object's x and z scale, the height with its y scale. It
// keeps `skin_width` between itself and what it touches. Colliders on its own
// object and below it are not in its way. The controller is itself a collider:
// rays hit it and it sets off trigger volumes. A controller that is disabled,
// or on an inactive object, does not move. A move goes in substeps of half
// the radius (at most 256 of them), so it does not pass through thin walls;
// it meets every non-trigger collider, whatever its layer, as the other
// colliders were at the last pose read (see physics.h).
#include <cstdint>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

// What a move touched (bits).
enum CollisionFlags : uint8_t {
    collided_none = 0,
    collided_sides = 1,
    collided_above = 2,
    collided_below = 4,
};

class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    float skin_width = 0.08f;
    // Box edges at most this high above the capsule's bottom (and below the
    // centre of its rounded bottom, so at most the radius) are stepped onto.
    // 0 turns stepping off.
    float step_offset = 0.3f;
    // Steepest surface, in degrees from level, that counts as ground.
    float slope_limit = 45.0f;

    ColliderShape shape() const override { return ColliderShape::capsule; }
    SizeKey size_key() const override {
        return {radius, height, skin_width, step_offset < 0.0f ? 1 : 0};
    }

    // Moves the object by `offset` (world units), sliding along what is in the
    // way. Returns the CollisionFlags of this move.
    uint8_t move(Vec3 offset);
    // The last move touched ground.
    bool grounded() const { return (flags_ & collided_below) != 0; }
    uint8_t collision_flags() const { return flags_; }
    // How far the last move actually took the object.
    Vec3 last_motion() const { return last_motion_; }

protected:
    void resolve(WorldShape& s, Vec3 scale) const override;

private:
    struct Mover;
    uint8_t flags_ = collided_none;
    Vec3 last_motion_{};
    std::vector<int32_t> nearby_;  // candidate solids of the current move
};

}  // namespace engine
