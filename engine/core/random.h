#pragma once
// Seedable deterministic random numbers (xoshiro128** seeded through splitmix64).
// Every conversion is done here with plain arithmetic, so a seed gives the same
// sequence on every platform and standard library.
#include <cstdint>

#include "engine/core/math/quat.h"
#include "engine/core/math/vec.h"

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1);
    void seed(uint64_t seed);
    // The seed it was last seeded with (1 until seeded).
    uint64_t seed_value() const { return seed_; }

    // Raw 32 random bits.
    uint32_t next_u32();
    // Uniform in [0,1], both ends included.
    float value();
    // Uniform integer in [min, max_exclusive); min when max_exclusive <= min.
    int range(int min, int max_exclusive);
    // Uniform in [min, max], both ends included.
    float range(float min, float max);
    // Uniform point in the unit ball / disc.
    Vec3 inside_unit_sphere();
    Vec2 inside_unit_circle();
    // Uniform point on the unit sphere.
    Vec3 on_unit_sphere();
    // Uniformly distributed rotation.
    Quat rotation();

private:
    uint32_t s_[4] = {};
    uint64_t seed_ = 1;
};

// The shared process-wide generator.
Random& random();

}  // namespace engine
