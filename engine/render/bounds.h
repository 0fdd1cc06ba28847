#pragma once
// An axis-aligned box in world space, as a centre and half-extents.
#include <cmath>

#include "engine/core/math/mat4.h"
#include "engine/core/math/vec.h"

namespace engine {

struct Bounds {
    Vec3 center;
    Vec3 extents;  // half the size on each axis, never negative

    static Bounds from_min_max(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool contains(Vec3 p) const {
        Vec3 d = p - center;
        return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y &&
               std::fabs(d.z) <= extents.z;
    }
    bool intersects(const Bounds& o) const {
        Vec3 d = o.center - center;
        return std::fabs(d.x) <= extents.x + o.extents.x &&
               std::fabs(d.y) <= extents.y + o.extents.y &&
               std::fabs(d.z) <= extents.z + o.extents.z;
    }
};

// The smallest axis-aligned box holding the box `local` after the affine matrix `m`.
inline Bounds transform_bounds(const Mat4& m, const Bounds& local) {
    Vec3 c = m.transform_point(local.center);
    Vec3 e{std::fabs(m(0, 0)) * local.extents.x + std::fabs(m(0, 1)) * local.extents.y +
               std::fabs(m(0, 2)) * local.extents.z,
           std::fabs(m(1, 0)) * local.extents.x + std::fabs(m(1, 1)) * local.extents.y +
               std::fabs(m(1, 2)) * local.extents.z,
           std::fabs(m(2, 0)) * local.extents.x + std::fabs(m(2, 1)) * local.extents.y +
               std::fabs(m(2, 2)) * local.extents.z};
    return {c, e};
}

}  // namespace engine
