// The sun's shadow map fit: it covers the view out to the shadow distance, its
// size does not change as the camera turns, and it moves in whole texels.
#include <gtest/gtest.h>

#include <cmath>

#include "app/window/render_quality.h"
#include "app/window/shadow_map.h"
#include "engine/core/math/quat.h"

namespace {

using app::window::fit_shadow;
using app::window::ShadowFit;
using engine::Vec3;

// Points from the ground toward the sun, and has length 1 so that `sun * 40.0f` is 40 metres.
const Vec3 sun = engine::normalized(Vec3{0.3f, 0.8f, -0.5f});
// `fov` is the vertical angle in degrees; the width follows from `aspect`.
constexpr float fov = 60, aspect = 16.0f / 9.0f, near = 0.3f, distance = 40;
constexpr int size = 1024;

// Only the camera varies between fits, so a difference between two results comes from its place or
// direction.
ShadowFit fit(Vec3 eye, Vec3 forward) {
    return fit_shadow(eye, forward, fov, aspect, near, distance, sun, size);
}

// Takes a world point to map coordinates, 0 to 1 across the map and in depth. The matrix's last
// row is left out because the sun's parallel rays need no perspective divide.
Vec3 to_map(const ShadowFit& f, Vec3 p) {
    const engine::Mat4& m = f.texture;
    return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
            m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
            m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
}

TEST(ShadowFit, CoversTheViewOutToTheShadowDistance) {
    const Vec3 eyes[] = {{0, 1.6f, -24}, {12.3f, 5, 7.7f}};
    // The last direction looks almost straight down; its small z keeps the cross product with the
    // world's up from vanishing, which would leave `right` undefined.
    const Vec3 forwards[] = {{0, 0, 1}, engine::normalized(Vec3{1, -0.3f, 0.2f}), {0, -1, 0.01f}};
    // Half the view's height at distance 1: tan(30 degrees) = 0.577. At 40 m the corners lie about
    // 23.1 m up or down and 41.1 m to the sides.
    float t = std::tan(fov * 0.5f * 3.14159265f / 180.0f);
    for (Vec3 eye : eyes) {
        for (Vec3 forward : forwards) {
            ShadowFit f = fit(eye, forward);
            Vec3 right = engine::normalized(engine::cross({0, 1, 0}, forward));
            Vec3 up = engine::cross(forward, right);
            // Checking corners is enough: the view volume is convex and the mapping is linear, so
            // what lies between them falls inside the map as well.
            for (float d : {near, distance * 0.5f, distance}) {
                for (float sx : {-1.0f, 1.0f}) {
                    for (float sy : {-1.0f, 1.0f}) {
                        Vec3 p = eye + forward * d + right * (sx * d * t * aspect) +
                                 up * (sy * d * t);
                        Vec3 m = to_map(f, p);
                        EXPECT_GE(m.x, 0);
                        EXPECT_LE(m.x, 1);
                        EXPECT_GE(m.y, 0);
                        EXPECT_LE(m.y, 1);
                        // Depth shrinks toward the sun, so the check below guards the near end of
                        // the range, where objects outside the view can still cast shadows into
                        // it.
                        EXPECT_GT(m.z, 0);
                        EXPECT_LT(m.z, 1);
                        // Casters up to 40 m toward the sun from it are kept too.
                        EXPECT_GT(to_map(f, p + sun * 40.0f).z, 0);
                    }
                }
            }
        }
    }
}

TEST(ShadowFit, TurningTheCameraKeepsItsSizeAndMovingItStepsInWholeTexels) {
    Vec3 eye{3, 1.6f, -20};
    ShadowFit a = fit(eye, {0, 0, 1});
    for (float yaw : {10.0f, 90.0f, 200.0f}) {
        Vec3 forward = engine::Quat::euler({0, yaw, 0}) * Vec3{0, 0, 1};
        ShadowFit b = fit(eye, forward);
        // A size that followed the camera's direction would rescale the texels on each turn and
        // make the shadow edges shimmer.
        EXPECT_FLOAT_EQ(b.radius, a.radius) << yaw;
        EXPECT_FLOAT_EQ(b.texel_world, a.texel_world) << yaw;
    }
    // A world point keeps its place in the map to a whole number of texels as the
    // camera moves a little: no crawling edges.
    const Vec3 p{1, 0, -10};
    Vec3 base = to_map(a, p);
    // The steps run from 1 mm, far less than a texel, to well over one, so both a fit that stays
    // put and one that jumps are covered.
    for (float dx : {0.001f, 0.013f, 0.2f, 1.7f}) {
        ShadowFit b = fit(eye + Vec3{dx, 0, dx * 0.5f}, {0, 0, 1});
        Vec3 moved = to_map(b, p);
        // Map coordinates times 1024 give texels, so a shift of 3 / 1024 reads as 3. The tolerance
        // only allows for float rounding.
        float texels_x = (moved.x - base.x) * float(size);
        float texels_y = (moved.y - base.y) * float(size);
        EXPECT_NEAR(texels_x, std::round(texels_x), 0.02f) << dx;
        EXPECT_NEAR(texels_y, std::round(texels_y), 0.02f) << dx;
    }
}

TEST(RenderQuality, CheaperPathsAtLowerLevels) {
    using app::window::RenderQuality;
    RenderQuality q0 = RenderQuality::for_level(0);
    EXPECT_EQ(q0.shadow_size, 0) << "levels start at 0: no shadow pass";
    EXPECT_FALSE(q0.per_pixel);
    for (int level = 1; level <= 5; ++level) {
        RenderQuality lower = RenderQuality::for_level(level - 1);
        RenderQuality q = RenderQuality::for_level(level);
        EXPECT_GE(q.shadow_size, lower.shadow_size) << level;
        // Size times taps stands in for the filtering work, which may not drop at a higher level
        // even where the size stays equal.
        EXPECT_GE(q.shadow_size * q.shadow_taps, lower.shadow_size * lower.shadow_taps) << level;
        // Reads as an implication: once a level shades per pixel, the levels above it do too.
        EXPECT_TRUE(q.per_pixel || !lower.per_pixel) << level;
    }
    EXPECT_GT(RenderQuality::for_level(2).shadow_size, 0) << "2 and up: sun shadows";
    // Levels outside 0 to 5 act as the nearest end, -3 as 0 and 9 as 5.
    EXPECT_EQ(RenderQuality::for_level(-3).shadow_size, q0.shadow_size);
    EXPECT_EQ(RenderQuality::for_level(9).shadow_size, RenderQuality::for_level(5).shadow_size);
}

}  // namespace
