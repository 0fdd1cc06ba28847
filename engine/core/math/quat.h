#pragma once
// Unit quaternion rotations (x, y, z, w), Hamilton product; q * v rotates v as
// q v q^-1. Angles are degrees and follow the left-hand rule of the engine's
// left-handed space: positive yaw (about +y) turns +z toward +x, positive pitch
// (about +x) turns +y toward +z, positive roll (about +z) turns +x toward +y.
// Euler angles (x, y, z) apply z first, then x, then y: euler(x,y,z) = qy * qx * qz.
#include <cmath>

#include "engine/core/math/mathf.h"
#include "engine/core/math/vec.h"

namespace engine {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }

    // Rotation of `degrees` about `axis` (need not be unit; zero axis gives identity).
    static Quat angle_axis(float degrees, Vec3 axis);
    static Quat euler(float x_degrees, float y_degrees, float z_degrees);
    static Quat euler(Vec3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    // Shortest arc taking the direction of `from` onto the direction of `to`. Opposite
    // directions turn 180 degrees about some perpendicular axis; a zero vector gives
    // identity.
    static Quat from_to(Vec3 from, Vec3 to);
    // Rotation whose +z is `forward` and whose +y is as close to `up` as possible.
    // If forward is parallel to up the shortest arc from +z is used; a zero forward
    // gives identity.
    static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());

    // Euler angles in degrees, each in [0,360), such that euler(euler_angles()) is
    // the same rotation. At gimbal lock (x = +-90) z is reported as 0.
    Vec3 euler_angles() const;
    // Angle in [0,180] degrees and unit axis; identity gives 0 about +x.
    void to_angle_axis(float& degrees, Vec3& axis) const;
};

constexpr Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by the unit quaternion q.
constexpr Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = 2.0f * cross(u, v);
    return v + q.w * t + cross(u, t);
}

constexpr bool operator==(Quat a, Quat b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(Quat a, Quat b) {
    return !(a == b);
}

constexpr float dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Unit length; a (near) zero quaternion gives identity.
inline Quat normalized(Quat q) {
    float l = std::sqrt(dot(q, q));
    if (l < 1e-12f) return Quat::identity();
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}

constexpr Quat conjugate(Quat q) {
    return {-q.x, -q.y, -q.z, q.w};
}

// Conjugate over squared norm; a zero quaternion gives identity.
constexpr Quat inverse(Quat q) {
    float n = dot(q, q);
    if (n < 1e-24f) return Quat::identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

// Angle in degrees [0,180] of the rotation taking a to b.
float angle(Quat a, Quat b);

// Spherical interpolation along the shortest path; slerp clamps t to [0,1].
Quat slerp_unclamped(Quat a, Quat b, float t);
inline Quat slerp(Quat a, Quat b, float t) {
    return slerp_unclamped(a, b, clamp01(t));
}

// Normalised linear interpolation along the shortest path, t clamped to [0,1].
inline Quat lerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float s = dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return normalized(Quat{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t,
                           a.z + (s * b.z - a.z) * t, a.w + (s * b.w - a.w) * t});
}

// Turns from towards to by at most max_degrees, never past it.
Quat rotate_towards(Quat from, Quat to, float max_degrees);

// Same rotation: 1 - |dot| of the normalised quaternions is within eps (q and -q match).
inline bool approx(Quat a, Quat b, float eps = 1e-6f) {
    float d = dot(normalized(a), normalized(b));
    return 1.0f - (d < 0.0f ? -d : d) <= eps;
}

}  // namespace engine
