#pragma once
// A capsule collider: a segment along `direction` (0 = x, 1 = y, 2 = z of the
// object) swept by a sphere of `radius`. `height` is the whole length, caps
// included; a height below twice the radius gives a sphere. The height scales
// with the object's scale along the direction, the radius with the larger of
// the other two.
#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    ColliderShape shape() const override { return ColliderShape::capsule; }
    SizeKey size_key() const override { return {radius, height, 0, direction}; }

protected:
    void resolve(WorldShape& s, Vec3 scale) const override;
};

}  // namespace engine
