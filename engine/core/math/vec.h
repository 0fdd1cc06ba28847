/*
 * Gives two-, three- and four-component float vectors with the arithmetic and geometry built on
 * them. Compound assignment changes a vector in place; the free functions take copies and return a
 * new value, so no state is shared. Larger operations rest on smaller ones: dot gives
 * length_squared, its root gives length, and normalized and distance use that. Scalar clamp,
 * approx and the degree factor come from the scalar helpers.
 */
#pragma once
// Plain vector value types. Engine space is left-handed: x right, y up, z forward.
// Equality is exact; use approx() for tolerant comparison.
#include <cmath>

#include "engine/core/math/mathf.h"

namespace engine {

struct Vec2 {
    float x = 0, y = 0;

    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }
    static constexpr Vec2 up() { return {0, 1}; }
    static constexpr Vec2 down() { return {0, -1}; }
    static constexpr Vec2 right() { return {1, 0}; }
    static constexpr Vec2 left() { return {-1, 0}; }

    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // s is a copy, so v *= v.x scales both fields by the old x: (2, 3) becomes (4, 6).
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
};

// w starts at 0 like the other fields, not at 1.
struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;

    static constexpr Vec4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vec4 one() { return {1, 1, 1, 1}; }

    constexpr Vec4& operator+=(Vec4 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vec4& operator-=(Vec4 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vec4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    constexpr Vec4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
};

// ---- Vec2 ----
constexpr Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vec2 operator-(Vec2 a) {
    return {-a.x, -a.y};
}
constexpr Vec2 operator+(Vec2 a) {
    return a;
}
constexpr Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}
constexpr Vec2 operator*(float s, Vec2 a) {
    return {a.x * s, a.y * s};
}
constexpr Vec2 operator/(Vec2 a, float s) {
    return {a.x / s, a.y / s};
}
// A NaN field makes this false even for a vector against itself, while 0 and -0 count as equal.
constexpr bool operator==(Vec2 a, Vec2 b) {
    return a.x == b.x && a.y == b.y;
}
constexpr bool operator!=(Vec2 a, Vec2 b) {
    return !(a == b);
}
// Component-wise product under its own name, since * is kept for vector and scalar: (2, 3) with
// (4, 5) gives (8, 15).
constexpr Vec2 scale(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
constexpr float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
constexpr float length_squared(Vec2 a) {
    return dot(a, a);
}
inline float length(Vec2 a) {
    return std::sqrt(length_squared(a));
}
inline float distance(Vec2 a, Vec2 b) {
    return length(a - b);
}
// Lengths up to 1e-5 give the zero vector instead of a division by almost nothing, so the result
// has length about 1 or exactly 0.
inline Vec2 normalized(Vec2 a) {
    float l = length(a);
    return l > 1e-5f ? a / l : Vec2{};
}
// Unlike the float lerp, t is not clamped: t = 1.5 goes past b by half the distance from a to b.
constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}
// Picks each field on its own, so the result can differ from both inputs: (1, 5) and (3, 2) give
// (1, 2).
constexpr Vec2 min(Vec2 a, Vec2 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
}
constexpr Vec2 max(Vec2 a, Vec2 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
}
// Tests the fields separately, so eps bounds a square around b, not a distance.
constexpr bool approx(Vec2 a, Vec2 b, float eps = 1e-5f) {
    return approx(a.x, b.x, eps) && approx(a.y, b.y, eps);
}

// ---- Vec3 ----
constexpr Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
constexpr Vec3 operator+(Vec3 a) {
    return a;
}
constexpr Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vec3 operator*(float s, Vec3 a) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vec3 operator/(Vec3 a, float s) {
    return {a.x / s, a.y / s, a.z / s};
}
constexpr bool operator==(Vec3 a, Vec3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
constexpr bool operator!=(Vec3 a, Vec3 b) {
    return !(a == b);
}
constexpr Vec3 scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// cross(right, up) == forward.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    // Swapping a and b flips the sign. Parallel inputs give a near-zero result, which
    // look_rotation and from_to test for before they normalise.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr float length_squared(Vec3 a) {
    return dot(a, a);
}
inline float length(Vec3 a) {
    return std::sqrt(length_squared(a));
}
inline float distance(Vec3 a, Vec3 b) {
    return length(a - b);
}
// The quaternion builders compare this result with Vec3::zero() exactly, so the short-input case
// must return true zeros.
inline Vec3 normalized(Vec3 a) {
    float l = length(a);
    return l > 1e-5f ? a / l : Vec3{};
}
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
constexpr Vec3 min(Vec3 a, Vec3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
constexpr Vec3 max(Vec3 a, Vec3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
constexpr bool approx(Vec3 a, Vec3 b, float eps = 1e-5f) {
    return approx(a.x, b.x, eps) && approx(a.y, b.y, eps) && approx(a.z, b.z, eps);
}

// Unsigned angle between two directions, degrees in [0,180]; 0 if either is zero.
inline float angle(Vec3 a, Vec3 b) {
    // A single root of the product equals the product of both lengths, so the inputs need not be
    // unit vectors.
    float d = std::sqrt(length_squared(a) * length_squared(b));
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the quotient just beyond 1, where acos gives NaN, hence the clamp. For (1,
    // 0, 0) and (0, 2, 0), d is 2 and the dot is 0, giving 90 degrees.
    return std::acos(clamp(dot(a, b) / d, -1.0f, 1.0f)) * rad2deg;
}
// Component of v along onto (zero when onto is zero).
inline Vec3 project(Vec3 v, Vec3 onto) {
    float l2 = length_squared(onto);
    // Dividing by the squared length lets onto have any usable length: (3, 4, 0) on (2, 0, 0)
    // gives 6 / 4 = 1.5, so (3, 0, 0).
    return l2 < 1e-15f ? Vec3{} : onto * (dot(v, onto) / l2);
}
// Removes the part of v along the normal, which need not be unit length; a zero normal returns v
// unchanged.
inline Vec3 project_on_plane(Vec3 v, Vec3 plane_normal) {
    return v - project(v, plane_normal);
}
// Mirror v off a plane with the given unit normal.
constexpr Vec3 reflect(Vec3 v, Vec3 unit_normal) {
    // Taking the normal part away once would reach the plane; twice reaches the far side. (1, -1,
    // 0) with normal (0, 1, 0) has dot -1 and gives (1, 1, 0).
    return v - 2.0f * dot(v, unit_normal) * unit_normal;
}
inline Vec3 clamp_length(Vec3 v, float max_length) {
    float l2 = length_squared(v);
    // Comparing squares puts off the root until shortening is needed, and a zero vector never
    // reaches the division. (3, 4, 0) limited to 2 is scaled by 2 / 5 to (1.2, 1.6, 0).
    return l2 > max_length * max_length ? v * (max_length / std::sqrt(l2)) : v;
}
// Steps current towards target by at most max_distance, never past it.
inline Vec3 move_towards(Vec3 current, Vec3 target, float max_distance) {
    Vec3 d = target - current;
    float l = length(d);
    // Returning target itself makes arrival exact, so == can detect it. The zero test matters for
    // a negative max_distance, where the first test fails and the division would be by 0.
    if (l <= max_distance || l == 0.0f) return target;
    return current + d * (max_distance / l);
}

// ---- Vec4 ----
constexpr Vec4 operator+(Vec4 a, Vec4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vec4 operator-(Vec4 a, Vec4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vec4 operator-(Vec4 a) {
    return {-a.x, -a.y, -a.z, -a.w};
}
constexpr Vec4 operator+(Vec4 a) {
    return a;
}
constexpr Vec4 operator*(Vec4 a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
constexpr Vec4 operator*(float s, Vec4 a) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
constexpr Vec4 operator/(Vec4 a, float s) {
    return {a.x / s, a.y / s, a.z / s, a.w / s};
}
constexpr bool operator==(Vec4 a, Vec4 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(Vec4 a, Vec4 b) {
    return !(a == b);
}
constexpr Vec4 scale(Vec4 a, Vec4 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}
constexpr float dot(Vec4 a, Vec4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
constexpr float length_squared(Vec4 a) {
    return dot(a, a);
}
inline float length(Vec4 a) {
    return std::sqrt(length_squared(a));
}
inline float distance(Vec4 a, Vec4 b) {
    return length(a - b);
}
// All four fields count towards the length, w included.
inline Vec4 normalized(Vec4 a) {
    float l = length(a);
    return l > 1e-5f ? a / l : Vec4{};
}
constexpr Vec4 lerp(Vec4 a, Vec4 b, float t) {
    return a + (b - a) * t;
}
constexpr bool approx(Vec4 a, Vec4 b, float eps = 1e-5f) {
    return approx(a.x, b.x, eps) && approx(a.y, b.y, eps) && approx(a.z, b.z, eps) &&
           approx(a.w, b.w, eps);
}

// ---- conversions ----
constexpr Vec3 to_vec3(Vec2 v, float z = 0.0f) {
    return {v.x, v.y, z};
}
constexpr Vec2 to_vec2(Vec3 v) {
    return {v.x, v.y};
}
// w has no default, so the caller must choose it.
constexpr Vec4 to_vec4(Vec3 v, float w) {
    return {v.x, v.y, v.z, w};
}
// Drops w without dividing by it; a homogeneous point needs that division first.
constexpr Vec3 to_vec3(Vec4 v) {
    return {v.x, v.y, v.z};
}

}  // namespace engine
