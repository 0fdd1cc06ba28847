/*
 * A value type for colour arithmetic. The operators work on all four channels, alpha included, and
 * leave results outside [0,1] as they are. Clamping happens in to_rgba8 and on the t of lerp, so
 * sums and tints may exceed 1 until they are packed.
 */
#pragma once
// Linear RGBA colour of four floats. Packed form is 0xRRGGBBAA (red in the high byte).
#include <cmath>
#include <cstdint>

#include "engine/core/math/mathf.h"

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // Divides by 255, so byte 255 gives exactly 1; no gamma curve is applied.
    static constexpr Color from_rgba8(uint8_t r8, uint8_t g8, uint8_t b8, uint8_t a8 = 255) {
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }
    // Each channel clamped to [0,1] and rounded to the nearest step.
    uint32_t to_rgba8() const {
        // Clamping first keeps the result within 0 to 255, so the shifts below cannot spill into a
        // neighbouring channel. For example, 0.5 becomes 127.5, which lround takes to 128.
        auto q = [](float v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 255.0f)); };
        return q(r) << 24 | q(g) << 16 | q(b) << 8 | q(a);
    }
};

constexpr Color operator+(Color x, Color y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(Color x, Color y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
// Alpha scales too: white() * 0.5f is half transparent.
constexpr Color operator*(Color c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, Color c) {
    return c * s;
}
constexpr Color operator/(Color c, float s) {
    return {c.r / s, c.g / s, c.b / s, c.a / s};
}
// Component-wise (tint).
constexpr Color operator*(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
// Exact comparison; use approx for computed colours.
constexpr bool operator==(Color x, Color y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(Color x, Color y) {
    return !(x == y);
}

// Interpolates every channel, t clamped to [0,1].
constexpr Color lerp(Color x, Color y, float t) {
    // At t = 1 the sum can differ from y by rounding.
    t = clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

constexpr bool approx(Color x, Color y, float eps = 1e-5f) {
    return approx(x.r, y.r, eps) && approx(x.g, y.g, eps) && approx(x.b, y.b, eps) &&
           approx(x.a, y.a, eps);
}

}  // namespace engine
