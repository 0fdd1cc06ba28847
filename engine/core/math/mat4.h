#pragma once
// 4x4 float matrix, column-major: m[col * 4 + row]. Matrices act on column
// vectors, so a * b applies b first. Projections map the left-handed view space
// (camera at the origin looking along +z, y up, x right) to clip space whose
// normalised device coordinates span [-1,1] on every axis, z = -1 at the near
// plane and z = +1 at the far plane.
#include "engine/core/math/quat.h"
#include "engine/core/math/vec.h"

namespace engine {

struct Mat4 {
    float m[16] = {};

    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }

    static constexpr Mat4 identity() {
        Mat4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }
    static constexpr Mat4 translation(Vec3 t) {
        Mat4 r = identity();
        r.m[12] = t.x;
        r.m[13] = t.y;
        r.m[14] = t.z;
        return r;
    }
    static constexpr Mat4 scaling(Vec3 s) {
        Mat4 r;
        r.m[0] = s.x;
        r.m[5] = s.y;
        r.m[10] = s.z;
        r.m[15] = 1.0f;
        return r;
    }
    static Mat4 rotation(Quat q);
    // Translation * rotation * scale: scales, then rotates, then moves.
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);

    // Perspective projection; vertical field of view in degrees, aspect = width / height.
    static Mat4 perspective(float vertical_fov_degrees, float aspect, float near, float far);
    // Orthographic projection of the view-space box [left,right] x [bottom,top] x [near,far].
    static Mat4 orthographic(float left, float right, float bottom, float top, float near,
                             float far);
    // World-to-view matrix of a camera at eye with the given rotation: the inverse of
    // its rigid transform.
    static Mat4 look_at_view(Vec3 eye, Quat rotation);

    // Applies the matrix to a point (w = 1) and divides by the resulting w when non-zero.
    Vec3 transform_point(Vec3 p) const;
    // Applies the upper 3x3 to a direction (w = 0).
    constexpr Vec3 transform_vector(Vec3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }
};

constexpr Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    }
    return r;
}

constexpr Vec4 operator*(const Mat4& a, Vec4 v) {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

constexpr bool operator==(const Mat4& a, const Mat4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}
constexpr bool operator!=(const Mat4& a, const Mat4& b) {
    return !(a == b);
}

constexpr Mat4 transpose(const Mat4& a) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[c * 4 + row] = a.m[row * 4 + c];
    return r;
}

float determinant(const Mat4& a);
// General inverse; a singular matrix gives the zero matrix.
Mat4 inverse(const Mat4& a);

constexpr bool approx(const Mat4& a, const Mat4& b, float eps = 1e-5f) {
    for (int i = 0; i < 16; ++i)
        if (!approx(a.m[i], b.m[i], eps)) return false;
    return true;
}

}  // namespace engine
