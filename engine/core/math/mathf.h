#pragma once
// Scalar helpers shared by the vector, rotation and gameplay code: clamping,
// interpolation, wrapping, angle differences and tolerant comparison. Angles are
// in degrees unless a name says otherwise.
#include <cmath>
#include <concepts>

namespace engine {

inline constexpr float pi = 3.14159265358979323846f;
inline constexpr float deg2rad = pi / 180.0f;
inline constexpr float rad2deg = 180.0f / pi;

constexpr float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

template <std::integral T>
constexpr T clamp(T v, T lo, T hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

constexpr float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}

// Interpolates from a to b with t clamped to [0,1].
constexpr float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

constexpr float lerp_unclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

// Where v lies between a and b, clamped to [0,1]; 0 when a == b.
constexpr float inverse_lerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}

// Wraps t into [0, length).
inline float repeat(float t, float length) {
    if (length <= 0.0f) return 0.0f;
    float r = t - std::floor(t / length) * length;
    return r >= length ? 0.0f : (r < 0.0f ? 0.0f : r);
}

// Bounces t back and forth between 0 and length.
inline float ping_pong(float t, float length) {
    float r = repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

// Steps current towards target by at most max_delta, never past it.
constexpr float move_towards(float current, float target, float max_delta) {
    float d = target - current;
    if ((d < 0.0f ? -d : d) <= max_delta) return target;
    return current + (d < 0.0f ? -max_delta : max_delta);
}

// Shortest signed difference from current to target, in (-180, 180].
inline float delta_angle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

constexpr bool approx(float a, float b, float eps = 1e-5f) {
    float d = a - b;
    return (d < 0.0f ? -d : d) <= eps;
}

// 1 for zero and positive values, -1 for negative ones.
constexpr float sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

}  // namespace engine
