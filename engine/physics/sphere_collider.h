#pragma once
// A sphere collider of `radius` around `centre`; the radius scales with the
// largest axis of the object's scale.
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderShape shape() const override { return ColliderShape::sphere; }

protected:
    void resolve(WorldShape& s, Vec3 scale) const override;
};

}  // namespace engine
