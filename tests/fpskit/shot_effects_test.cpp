// The soldiers' muzzle flash: its own size up close, and far off never smaller
// on the screen than a few pixels, so a shooter 60 m away is seen to fire.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/screen.h"
#include "engine/render/particle_emitter.h"
#include "platform/fpskit/weapons/shot_effects.h"
#include "support/fixture.h"

namespace fpskit {
namespace {

class ShotEffectsTest : public engine::testing::WorldTest {
protected:
    void SetUp() override {
        load_text(R"({"objects": [
          {"name": "Eye", "tag": "MainCamera", "position": [0, 1.6, 0],
           "components": [{"type": "Camera", "fields": {"field_of_view": 60}}]},
          {"name": "MuzzleFlashes", "components": [{"type": "ParticleEmitter", "fields": {
             "capacity": 96, "play_on_enable": false, "lifetime": [0.04, 0.07], "speed": [0, 1],
             "size": [0.12, 0.22]}}]}]})");
        step();
    }
};

TEST_F(ShotEffectsTest, AFarFlashStaysSomePixelsAcrossANearOneKeepsItsSize) {
    struct Case {
        float distance;
        float min_size, max_size;  // metres at birth
    };
    const float per_pixel_at_60 = 2.0f * std::tan(30.0f * 3.14159265f / 180.0f) * 60.0f /
                                  float(engine::screen().height);
    const Case cases[] = {
        {3, 0.12f, 0.22f},
        {60, 9 * per_pixel_at_60 - 1e-4f, 2.0f},
    };
    auto& emitter = component<engine::ParticleEmitter>("MuzzleFlashes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        emitter.clear();
        world->service<ShotEffects>().muzzle({0, 1.6f, c.distance}, {0, 0, -1});
        ASSERT_EQ(emitter.live(), 3);
        for (int i = 0; i < emitter.live(); ++i) {
            EXPECT_GE(emitter.particles()[i].size, c.min_size);
            EXPECT_LE(emitter.particles()[i].size, c.max_size);
        }
        EXPECT_FLOAT_EQ(emitter.size.x, 0.12f);  // the emitter's own setting stays
    }
}

}  // namespace
}  // namespace fpskit
