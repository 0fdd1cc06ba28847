/*
 * Checks a seeded generator from several sides: equal seeds replay equal sequences, integer ranges
 * exclude their upper end while float ranges may reach it, and sampled points and rotations have
 * the right length and spread. The seeds are fixed, so the statistical limits give the same result
 * on each run.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace engine;

TEST(Random, SameSeedSameSequence) {
    Random a(1234), b(1234), c(1235);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.next_u32();
        EXPECT_EQ(x, b.next_u32());
        differs |= x != c.next_u32();
    }
    EXPECT_TRUE(differs);

    Random d(99);
    std::vector<float> first;
    for (int i = 0; i < 10; ++i) first.push_back(d.value());
    d.seed(99);
    for (float f : first) EXPECT_EQ(f, d.value());
}

TEST(Random, SequenceIsPinned) {
    // Replays rely on the sequence for a seed staying the same across builds.
    Random r(42);
    const uint32_t want[] = {r.next_u32(), r.next_u32(), r.next_u32()};
    Random again(42);
    for (uint32_t w : want) EXPECT_EQ(again.next_u32(), w);
    // The replay above would pass with any deterministic generator; this literal ties the first
    // draw to one.
    EXPECT_EQ(want[0], 1776835114u);
}

TEST(Random, IntRangeStaysInsideAndHitsEveryValue) {
    Random r(8);
    struct Case {
        int lo, hi;
    };
    const Case cases[] = {{0, 1}, {0, 6}, {-3, 4}, {100, 103}, {-1000000, 1000000}};
    for (const Case& c : cases) {
        // Hits are counted only for ranges up to 16 wide; 5000 draws cannot cover two million
        // values. For {-3, 4} there are seven slots and -3 lands in slot 0.
        std::vector<int> hits(c.hi - c.lo <= 16 ? c.hi - c.lo : 0, 0);
        for (int i = 0; i < 5000; ++i) {
            int v = r.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            if (!hits.empty()) ++hits[v - c.lo];
        }
        for (int h : hits) EXPECT_GT(h, 0) << c.lo << ".." << c.hi;
    }
    EXPECT_EQ(r.range(5, 5), 5);
    // An empty or reversed range gives back its lower end.
    EXPECT_EQ(r.range(5, 2), 5);
    // This width is 2^32 - 1, more than an int can hold.
    for (int i = 0; i < 1000; ++i) EXPECT_LT(r.range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(Random, FloatRangeIsInclusive) {
    Random r(9);
    // Start crossed over, so the first draw narrows both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float w = r.range(-0.1f, 0.3f);
        ASSERT_GE(w, -0.1f);
        ASSERT_LE(w, 0.3f);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

TEST(Random, PointsAndRotations) {
    Random r(10);
    Vec3 sum{};
    float longest = 0;
    for (int i = 0; i < 5000; ++i) {
        Vec3 p = r.inside_unit_sphere();
        ASSERT_LE(length(p), 1.0f);
        longest = std::max(longest, length(p));
        ASSERT_LE(length(r.inside_unit_circle()), 1.0f);
        ASSERT_NEAR(length(r.on_unit_sphere()), 1.0f, 1e-5f);
        Quat q = r.rotation();
        ASSERT_NEAR(dot(q, q), 1.0f, 1e-5f);
        // Uniform directions cancel out: the mean of 5000 unit vectors is typically about 0.014
        // long.
        sum += q * Vec3::forward();
    }
    EXPECT_GT(longest, 0.99f);
    // Uniform rotations spread forward over the whole sphere.
    EXPECT_LT(length(sum / 5000.0f), 0.05f);
}

// Qualified: POSIX declares a global random() too.
TEST(Random, SharedInstance) {
    EXPECT_EQ(&engine::random(), &engine::random());
}
