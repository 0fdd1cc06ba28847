#pragma once
// A half-line in world space: an origin and a unit direction.
#include "engine/core/math/vec.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length (zero only for a degenerate ray)

    Vec3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
