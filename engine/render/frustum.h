#pragma once
// The six planes of a view-projection matrix's clip volume, in world space,
// and a conservative box test: a box is culled only when it lies wholly
// outside one plane, so nothing on screen is ever left out (a box near a
// corner of the volume may pass though it is outside).
#include "engine/core/math/mat4.h"
#include "engine/core/math/vec.h"
#include "engine/render/bounds.h"

namespace engine {

struct Frustum {
    struct Plane {
        Vec3 normal;  // points into the volume
        float offset = 0;
    };
    Plane planes[6];

    // From projection * view (column vectors): the planes are the sums and
    // differences of the matrix's last row with its other rows.
    static Frustum from_view_projection(const Mat4& vp) {
        Frustum f;
        auto row = [&](int r) { return Vec3{vp(r, 0), vp(r, 1), vp(r, 2)}; };
        const Vec3 w = row(3);
        const float ww = vp(3, 3);
        for (int axis = 0; axis < 3; ++axis) {
            const Vec3 a = row(axis);
            const float aw = vp(axis, 3);
            f.planes[axis * 2] = {w + a, ww + aw};      // left, bottom, near
            f.planes[axis * 2 + 1] = {w - a, ww - aw};  // right, top, far
        }
        return f;
    }

    // False when the box lies wholly on the outer side of a plane.
    bool may_see(const Bounds& b) const {
        for (const Plane& p : planes) {
            float reach = std::fabs(p.normal.x) * b.extents.x + std::fabs(p.normal.y) * b.extents.y +
                          std::fabs(p.normal.z) * b.extents.z;
            if (dot(p.normal, b.center) + p.offset + reach < 0) return false;
        }
        return true;
    }
};

}  // namespace engine
