#pragma once
// A sphere collider of `radius` around `centre`; the radius scales with the
// largest axis of the object's scale.
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderShape shape() const override { return ColliderShape::sphere; }
    SizeKey size_key() const override { return {radius, 0, 0, 0}; }

protected:
    void resolve(WorldShape& s, Vec3 scale) const override;
};

}  // namespace engine
