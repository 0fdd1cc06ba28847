/*
 * Expands one 64-bit seed into four 32-bit words of state and shapes the stream drawn from them
 * into floats, integers, points and rotations. Every draw ends in next_u32, which advances that
 * state, so results depend on the seed and on the order of earlier calls. The rejection loops use
 * a varying number of draws.
 */
#include "engine/core/random.h"

#include <cmath>

namespace engine {

namespace {

// Advances the caller's state, so two calls in a row give seed() different words.
uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must stay within 1 to 31, since a shift by 32 is undefined; the callers pass 7 and 11.
constexpr uint32_t rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

}  // namespace

Random::Random(uint64_t s) {
    seed(s);
}

void Random::seed(uint64_t s) {
    seed_ = s;
    uint64_t state = s;
    uint64_t a = splitmix64(state);
    uint64_t b = splitmix64(state);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;  // the all-zero state is a fixed point
}

uint32_t Random::next_u32() {
    uint32_t result = rotl(s_[1] * 5u, 7) * 9u;
    // Taken before s_[1] is overwritten below; the order of these updates defines the sequence.
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

float Random::value() {
    // 24 bits fit a float exactly; dividing by 2^24 - 1 reaches both 0 and 1.
    return static_cast<float>(next_u32() >> 8) / 16777215.0f;
}

int Random::range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max_exclusive) - min);
    // Multiply-shift with rejection of the biased low band.
    uint64_t m = static_cast<uint64_t>(next_u32()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span: for span 6 it is 4, so low values 0 to 3 are redrawn and each
        // result keeps equally many inputs. It is below span, so the outer test often skips the
        // division.
        uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(next_u32()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

float Random::range(float min, float max) {
    float v = min + (max - min) * value();
    // Rounding may carry v just past an end, and min may exceed max, so the bounds are sorted
    // before clamping.
    float lo = min < max ? min : max;
    float hi = min < max ? max : min;
    return clamp(v, lo, hi);
}

Vec3 Random::inside_unit_sphere() {
    for (;;) {
        Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (length_squared(p) <= 1.0f) return p;
    }
}

Vec2 Random::inside_unit_circle() {
    for (;;) {
        Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (length_squared(p) <= 1.0f) return p;
    }
}

Vec3 Random::on_unit_sphere() {
    for (;;) {
        Vec3 p = inside_unit_sphere();
        float l2 = length_squared(p);
        // Points within 0.01 of the centre are redrawn, which avoids dividing by zero or a tiny
        // length.
        if (l2 > 1e-4f) return p / std::sqrt(l2);
    }
}

Quat Random::rotation() {
    // A uniform point of the 4-ball, pushed out to the 3-sphere, is a uniform rotation.
    for (;;) {
        Quat q{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        float l2 = dot(q, q);
        // Without the upper bound, directions towards the cube's corners would come up too often.
        if (l2 > 1e-4f && l2 <= 1.0f) {
            float l = std::sqrt(l2);
            return {q.x / l, q.y / l, q.z / l, q.w / l};
        }
    }
}

Random& random() {
    static Random shared;
    return shared;
}

}  // namespace engine
