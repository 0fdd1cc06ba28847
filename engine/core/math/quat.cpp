#include "engine/core/math/quat.h"

#include <cmath>

namespace engine {

namespace {

// Quaternion from an orthonormal basis given as the images of +x, +y and +z.
Quat from_basis(Vec3 r, Vec3 u, Vec3 f) {
    // Matrix rows/cols: m[row][col] with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return normalized(q);
}

// Degrees into [0,360) after rounding to float, so 359.99999999 does not become 360.
float wrap360(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0) r += 360.0;
    float f = static_cast<float>(r);
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace

Quat Quat::angle_axis(float degrees, Vec3 axis) {
    Vec3 n = normalized(axis);
    if (n == Vec3::zero()) return identity();
    float half = degrees * deg2rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(float x_degrees, float y_degrees, float z_degrees) {
    float hx = x_degrees * deg2rad * 0.5f;
    float hy = y_degrees * deg2rad * 0.5f;
    float hz = z_degrees * deg2rad * 0.5f;
    Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Quat Quat::from_to(Vec3 from, Vec3 to) {
    Vec3 a = normalized(from);
    Vec3 b = normalized(to);
    if (a == Vec3::zero() || b == Vec3::zero()) return identity();
    float d = dot(a, b);
    if (d < -0.999999f) {
        // Opposite: half turn about any axis perpendicular to a.
        Vec3 axis = cross(a, Vec3::right());
        if (length_squared(axis) < 1e-6f) axis = cross(a, Vec3::up());
        axis = normalized(axis);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vec3 c = cross(a, b);
    return normalized(Quat{c.x, c.y, c.z, 1.0f + d});
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
    Vec3 f = normalized(forward);
    if (f == Vec3::zero()) return identity();
    Vec3 r = cross(up, f);
    float rl = length(r);
    if (rl < 1e-6f) return from_to(Vec3::forward(), f);
    r = r / rl;
    Vec3 u = cross(f, r);
    return from_basis(r, u, f);
}

Vec3 Quat::euler_angles() const {
    Quat q = normalized(*this);
    double x = q.x, y = q.y, z = q.z, w = q.w;
    // Rotation matrix R = Ry * Rx * Rz (row, col). With a = x, b = y, c = z angles:
    //   m12 = -sin a, m02 = sin b cos a, m22 = cos b cos a,
    //   m00 = cos b cos c + sin b sin a sin c, m20 = -sin b cos c + cos b sin a sin c, ...
    double m00 = 1.0 - 2.0 * (y * y + z * z);
    double m01 = 2.0 * (x * y - w * z);
    double m02 = 2.0 * (x * z + w * y);
    double m12 = 2.0 * (y * z - w * x);
    double m20 = 2.0 * (x * z - w * y);
    double m21 = 2.0 * (y * z + w * x);
    double m22 = 1.0 - 2.0 * (x * x + y * y);
    double cx = std::hypot(m02, m22);
    double ax = std::atan2(-m12, cx);
    double ay, az;
    if (cx > 1e-6) {
        ay = std::atan2(m02, m22);
        // Roll from Ry(-ay) * R = Rx * Rz, whose first row is (cos c, -sin c, 0). Using
        // the yaw just found keeps the result consistent close to the lock, where yaw and
        // roll alone are poorly determined but their combination is not.
        double cb = std::cos(ay), sb = std::sin(ay);
        az = std::atan2(-(cb * m01 - sb * m21), cb * m00 - sb * m20);
    } else {
        // Gimbal lock: yaw and roll share an axis; put it all in yaw.
        ay = std::atan2(-m20, m00);
        az = 0.0;
    }
    constexpr double to_deg = 180.0 / 3.14159265358979323846;
    return {wrap360(ax * to_deg), wrap360(ay * to_deg), wrap360(az * to_deg)};
}

void Quat::to_angle_axis(float& degrees, Vec3& axis) const {
    Quat q = normalized(*this);
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    Vec3 v{q.x, q.y, q.z};
    float s = length(v);
    if (s < 1e-7f) {
        degrees = 0.0f;
        axis = Vec3::right();
        return;
    }
    degrees = 2.0f * std::atan2(s, q.w) * rad2deg;
    axis = v / s;
}

float angle(Quat a, Quat b) {
    Quat r = normalized(inverse(a) * b);
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, std::fabs(r.w)) * rad2deg;
}

Quat slerp_unclamped(Quat a, Quat b, float t) {
    a = normalized(a);
    b = normalized(b);
    float d = dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    if (d > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(d);
        float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return normalized(
        Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

Quat rotate_towards(Quat from, Quat to, float max_degrees) {
    float a = angle(from, to);
    if (a < 1e-4f) return normalized(to);
    float t = max_degrees / a;
    if (t >= 1.0f) return normalized(to);
    return slerp_unclamped(from, to, t);
}

}  // namespace engine
