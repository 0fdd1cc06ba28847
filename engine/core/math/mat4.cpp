/*
 * Builds rotation, placement, projection and view matrices, and computes determinants and
 * inverses. Elements are set through (row, col), which hides the column-major storage. Both trs
 * and look_at_view start from rotation and then fill the translation column, while determinant and
 * inverse share one set of minors worked out in double.
 */
#include "engine/core/math/mat4.h"

#include <cmath>

namespace engine {

Mat4 Mat4::rotation(Quat q) {
    // The formula below holds only for unit quaternions; other lengths would add scale or skew.
    q = normalized(q);
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 r = identity();
    r(0, 0) = 1.0f - 2.0f * (yy + zz);
    // A quarter turn about z has z = w = 0.7071, so zz and wz are 0.5. That gives r(0,0) = 0,
    // r(0,1) = -1 and r(1,0) = 1, which turns +x into +y.
    r(0, 1) = 2.0f * (xy - wz);
    r(0, 2) = 2.0f * (xz + wy);
    r(1, 0) = 2.0f * (xy + wz);
    r(1, 1) = 1.0f - 2.0f * (xx + zz);
    r(1, 2) = 2.0f * (yz - wx);
    r(2, 0) = 2.0f * (xz - wy);
    r(2, 1) = 2.0f * (yz + wx);
    r(2, 2) = 1.0f - 2.0f * (xx + yy);
    return r;
}

Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    Mat4 m = rotation(r);
    // Scaling columns equals multiplying by the scale matrix on the right, so scale acts before
    // rotation. Scaling rows would apply it afterwards.
    for (int row = 0; row < 3; ++row) {
        m(row, 0) *= s.x;
        m(row, 1) *= s.y;
        m(row, 2) *= s.z;
    }
    m(0, 3) = t.x;
    m(1, 3) = t.y;
    m(2, 3) = t.z;
    return m;
}

Mat4 Mat4::perspective(float vertical_fov_degrees, float aspect, float near, float far) {
    // Cotangent of the half angle: 90 degrees gives 1, so the view reaches one unit up per unit of
    // depth.
    float f = 1.0f / std::tan(vertical_fov_degrees * deg2rad * 0.5f);
    // Starts from zeros, not identity, because r(3,3) must stay 0 for w to equal the depth.
    Mat4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // Clip w is the view depth; z maps near -> -1 and far -> +1 after the divide.
    r(2, 2) = (far + near) / (far - near);
    // With near 1 and far 3 the two z terms are 2 and -3: depth 1 gives -1 / 1 = -1, and depth 3
    // gives 3 / 3 = 1.
    r(2, 3) = -2.0f * far * near / (far - near);
    r(3, 2) = 1.0f;
    return r;
}

Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float near, float far) {
    Mat4 r = identity();
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = 2.0f / (far - near);
    // Moves the centre of the box to 0. For left 0 and right 10 the scale is 0.2 and the offset
    // -1, so 0 maps to -1 and 10 to 1.
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(far + near) / (far - near);
    return r;
}

Mat4 Mat4::look_at_view(Vec3 eye, Quat rotation) {
    // The conjugate equals the inverse only at unit length, hence the normalising.
    Quat inv = conjugate(normalized(rotation));
    Mat4 r = Mat4::rotation(inv);
    // Undoing "rotate, then add eye" means subtracting eye first, so the offset is -eye turned by
    // the inverse rotation, not -eye itself.
    Vec3 t = inv * -eye;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Vec3 Mat4::transform_point(Vec3 p) const {
    Vec4 r = *this * Vec4{p.x, p.y, p.z, 1.0f};
    // Affine matrices give w = 1 and skip the divide; w = 0 returns the undivided values.
    if (r.w != 0.0f && r.w != 1.0f) return {r.x / r.w, r.y / r.w, r.z / r.w};
    return {r.x, r.y, r.z};
}

namespace {

// The 2x2 minors of the lower and upper row pairs, shared by the determinant and
// the inverse (Laplace expansion by complementary minors).
struct Minors {
    // s comes from rows 0 and 1, c from rows 2 and 3. Indices 0 to 5 stand for column pairs 01,
    // 02, 03, 12, 13 and 23, so s[i] and c[5 - i] use complementary columns.
    double s[6];
    double c[6];
};

Minors minors(const Mat4& a) {
    auto e = [&](int row, int col) { return static_cast<double>(a(row, col)); };
    Minors r;
    r.s[0] = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    r.s[1] = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    r.s[2] = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    r.s[3] = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    r.s[4] = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    r.s[5] = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    r.c[5] = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    r.c[4] = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    r.c[3] = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    r.c[2] = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    r.c[1] = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    r.c[0] = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return r;
}

double det_of(const Minors& k) {
    return k.s[0] * k.c[5] - k.s[1] * k.c[4] + k.s[2] * k.c[3] + k.s[3] * k.c[2] - k.s[4] * k.c[1] +
           k.s[5] * k.c[0];
}

}  // namespace

float determinant(const Mat4& a) {
    return static_cast<float>(det_of(minors(a)));
}

Mat4 inverse(const Mat4& a) {
    Minors k = minors(a);
    double det = det_of(k);
    Mat4 r;
    // r is still all zeros here. The test is exact, so a tiny non-zero determinant still goes on
    // to the division.
    if (det == 0.0 || !std::isfinite(det)) return r;
    double inv = 1.0 / det;
    const double* s = k.s;
    const double* c = k.c;
    auto e = [&](int row, int col) { return static_cast<double>(a(row, col)); };
    // Each v below is an adjugate entry, divided here by the determinant. For a uniform scaling by
    // 2, entry (0,0) is 2 * 2 = 4 and the determinant 8, giving 0.5.
    auto set = [&](int row, int col, double v) { r(row, col) = static_cast<float>(v * inv); };

    set(0, 0, e(1, 1) * c[5] - e(1, 2) * c[4] + e(1, 3) * c[3]);
    set(0, 1, -e(0, 1) * c[5] + e(0, 2) * c[4] - e(0, 3) * c[3]);
    set(0, 2, e(3, 1) * s[5] - e(3, 2) * s[4] + e(3, 3) * s[3]);
    set(0, 3, -e(2, 1) * s[5] + e(2, 2) * s[4] - e(2, 3) * s[3]);

    set(1, 0, -e(1, 0) * c[5] + e(1, 2) * c[2] - e(1, 3) * c[1]);
    set(1, 1, e(0, 0) * c[5] - e(0, 2) * c[2] + e(0, 3) * c[1]);
    set(1, 2, -e(3, 0) * s[5] + e(3, 2) * s[2] - e(3, 3) * s[1]);
    set(1, 3, e(2, 0) * s[5] - e(2, 2) * s[2] + e(2, 3) * s[1]);

    set(2, 0, e(1, 0) * c[4] - e(1, 1) * c[2] + e(1, 3) * c[0]);
    set(2, 1, -e(0, 0) * c[4] + e(0, 1) * c[2] - e(0, 3) * c[0]);
    set(2, 2, e(3, 0) * s[4] - e(3, 1) * s[2] + e(3, 3) * s[0]);
    set(2, 3, -e(2, 0) * s[4] + e(2, 1) * s[2] - e(2, 3) * s[0]);

    set(3, 0, -e(1, 0) * c[3] + e(1, 1) * c[1] - e(1, 2) * c[0]);
    set(3, 1, e(0, 0) * c[3] - e(0, 1) * c[1] + e(0, 2) * c[0]);
    set(3, 2, -e(3, 0) * s[3] + e(3, 1) * s[1] - e(3, 2) * s[0]);
    set(3, 3, e(2, 0) * s[3] - e(2, 1) * s[1] + e(2, 2) * s[0]);
    return r;
}

}  // namespace engine
