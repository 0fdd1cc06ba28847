#pragma once
// A box collider: a box of `size` (the object's local units) centred on
// `centre`, turned and scaled with its object.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    ColliderShape shape() const override { return ColliderShape::box; }
    SizeKey size_key() const override { return {size.x, size.y, size.z, 0}; }

protected:
    void resolve(WorldShape& s, Vec3 scale) const override;
};

}  // namespace engine
