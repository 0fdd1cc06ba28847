/*
 * Loads small JSON scenes that hold one particle emitter or one point light, steps the world for a
 * known time and compares the result with numbers worked out by hand. The emitter tests go through
 * one loader and look at single particles, the live count and the world's emitter list. Enabling
 * an object is what puts its component in the world's list and starts a burst or a fade, so
 * several tests toggle the object instead of calling the component.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/types/data_error.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/point_light.h"
#include "support/fixture.h"

namespace {

using engine::ParticleEmitter;
using engine::Vec3;

class ParticleTest : public engine::testing::WorldTest {
protected:
    // The fields text is pasted into the scene as it stands, so it has to be a whole JSON object.
    // The position (1, 2, 3) is what the position checks count from.
    ParticleEmitter& load_emitter(const std::string& fields, bool active = true) {
        load_text(R"({"objects": [{"name": "Puffs", "position": [1, 2, 3], "active": )" +
                  std::string(active ? "true" : "false") +
                  R"(, "components": [{"type": "ParticleEmitter", "fields": )" + fields +
                  "}]}]}");
        return component<ParticleEmitter>("Puffs");
    }
};

TEST_F(ParticleTest, FieldsLoadAndABurstPlaysWhenEnabled) {
    ParticleEmitter& e = load_emitter(R"({"capacity": 8, "burst": 5, "lifetime": [2, 2],
        "speed": [1, 1], "direction": [1, 0, 0], "spread": 0, "size": [0.5, 0.5],
        "size_end": 3, "color_start": [1, 0, 0, 1], "color_end": [0, 0, 1, 0],
        "blend": "Additive", "sprite": "Spark"})");
    EXPECT_EQ(e.blend, engine::ParticleBlend::Additive);
    EXPECT_EQ(e.sprite, "Spark");
    // The burst is out before any step has run. An assert, because the loop below would check
    // nothing if no particle lived.
    ASSERT_EQ(e.live(), 5);
    EXPECT_EQ(world->service<engine::ParticleEmitters>().live(), 5);
    // A cone of 0 degrees: every particle flies along the emitter's axis at 1 m/s.
    step_seconds(1);
    for (int i = 0; i < e.live(); ++i) {
        const engine::Particle& p = e.particles()[i];
        EXPECT_NEAR(p.position.x, 2, 0.05f);
        EXPECT_NEAR(p.position.y, 2, 1e-4f);
        EXPECT_NEAR(e.size_at(p), 0.5f * 2, 0.05f);  // halfway from 1 to 3 times
    }
    // The argument is a fraction of the lifetime: 0.5 s of these 2 s would still give a red of
    // 0.75.
    engine::Color mid = e.color_at(0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    // They die at their lifetime, and none is born again without a rate.
    step_seconds(1.1);
    EXPECT_EQ(e.live(), 0);
}

TEST_F(ParticleTest, ThePoolNeverGrowsAndTheRateOwesWholeParticles) {
    // A lifetime of 100 s outlasts the test, so the live count changes only through births and
    // clear().
    ParticleEmitter& e =
        load_emitter(R"({"capacity": 10, "burst": 25, "lifetime": [100, 100], "rate": 30})");
    EXPECT_EQ(e.live(), 10);  // the burst beyond the pool is dropped
    e.clear();
    step(30);                 // half a second at 30 a second
    // The rate owed 15 here, so the pool caps it just as it caps the burst.
    EXPECT_EQ(e.live(), 10);
    e.clear();
    e.stop();
    step(30);
    EXPECT_EQ(e.live(), 0);
    e.capacity = 1000;        // the pool was made at creation
    e.emit(50);
    EXPECT_EQ(e.live(), 10);
}

TEST_F(ParticleTest, RateForADurationAndEmittingAtAPoint) {
    ParticleEmitter& e = load_emitter(
        R"({"capacity": 100, "rate": 60, "duration": 0.5, "lifetime": [10, 10], "speed": [0, 0],
            "play_on_enable": true})");
    step_seconds(2);
    // 60 a second for 0.5 s makes 30, and the other 1.5 s add none. The 2 allows for rounding to
    // whole frames.
    EXPECT_NEAR(e.live(), 30, 2);
    EXPECT_FALSE(e.playing());
    e.clear();
    e.emit_at({5, 0, 0}, {0, 0, 0}, 3);  // no axis: straight up
    ASSERT_EQ(e.live(), 3);
    // An exact comparison works because the speed is 0 and no step has run since.
    EXPECT_EQ(e.particles()[0].position.x, 5);
}

TEST_F(ParticleTest, GravityDragAndAWideCone) {
    ParticleEmitter& e = load_emitter(R"({"capacity": 64, "burst": 64, "lifetime": [5, 5],
        "speed": [2, 2], "direction": [0, 1, 0], "spread": 90, "gravity": 10, "drag": 1})");
    // A cone of 90 degrees about up: nothing starts downward.
    for (int i = 0; i < e.live(); ++i) EXPECT_GE(e.particles()[i].velocity.y, -1e-4f);
    step_seconds(1);
    // Starting far above the limit makes the check below fail if no particle is left.
    float lowest = 1e9f;
    for (int i = 0; i < e.live(); ++i) lowest = std::min(lowest, e.particles()[i].velocity.y);
    EXPECT_LT(lowest, -3);  // gravity wins over the upward start
    // Drag slows the sideways part: 2 m/s at most at the start, e^-1 of it after a second.
    for (int i = 0; i < e.live(); ++i) {
        Vec3 v = e.particles()[i].velocity;
        EXPECT_LE(std::sqrt(v.x * v.x + v.z * v.z), 2 * std::exp(-1.0f) + 0.05f);
    }
}

TEST_F(ParticleTest, DisablingEndsTheParticlesAndEnablingPlaysAgain) {
    ParticleEmitter& e = load_emitter(R"({"burst": 4, "lifetime": [9, 9]})", false);
    EXPECT_EQ(world->service<engine::ParticleEmitters>().all().size(), 0u);
    object("Puffs").set_active(true);
    EXPECT_EQ(e.live(), 4);
    object("Puffs").set_active(false);
    EXPECT_EQ(e.live(), 0);
    EXPECT_EQ(world->service<engine::ParticleEmitters>().all().size(), 0u);
    // No time has passed since the first burst, so 4 and not 8 shows that disabling really emptied
    // the pool.
    object("Puffs").set_active(true);
    EXPECT_EQ(e.live(), 4);
}

TEST_F(ParticleTest, BadBlendFailsTheLoad) {
    EXPECT_THROW(load_emitter(R"({"blend": "Glow"})"), engine::DataError);
}

TEST_F(ParticleTest, APointLightFadesFromWhenItWasEnabled) {
    load_text(R"({"objects": [{"name": "Flash", "active": false, "components": [
        {"type": "PointLight", "fields": {"color": [1, 0.5, 0, 1], "intensity": 4, "range": 10,
                                          "fade": 2}}]}]})");
    auto& light = component<engine::PointLight>("Flash");
    auto& lights = world->service<engine::PointLights>();
    EXPECT_TRUE(lights.all().empty());
    // Five seconds is longer than the fade of 2: a light fading from the load would already be
    // dark when it is enabled.
    step_seconds(5);
    object("Flash").set_active(true);
    ASSERT_EQ(lights.all().size(), 1u);
    double now = world->time.time;
    EXPECT_FLOAT_EQ(light.intensity_at(now), 4);
    EXPECT_FLOAT_EQ(light.intensity_at(now + 1), 2);
    // At 3 s the straight fade would give 4 * (1 - 1.5) = -2, so the result has to stop at 0.
    EXPECT_FLOAT_EQ(light.intensity_at(now + 3), 0);
    light.fade = 0;  // a steady light
    EXPECT_FLOAT_EQ(light.intensity_at(now + 3), 4);
    object("Flash").set_active(false);
    EXPECT_TRUE(lights.all().empty());
}

}  // namespace
