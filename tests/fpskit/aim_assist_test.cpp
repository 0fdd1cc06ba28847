// Aim assist on a small arena: a player's eye looking down +z at an enemy 10 m
// ahead, a little right of the centre line, and a wall that can stand between
// them. The gamepad's look slows on the enemy and drifts toward it while the
// player moves; never through the wall, never with the option off, and the
// mouse has none unless asked for.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/fpskit/damage/character_damage.h"
#include "platform/fpskit/input/aim_assist.h"
#include "platform/fpskit/input/fps_input.h"
#include "platform/input/input.h"
#include "platform/options/options.h"
#include "support/fixture.h"

namespace fpskit {
namespace {

using platform::input::Input;
using platform::input::PadAxis;
namespace opt = platform::options;

constexpr const char* arena = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
  {"name": "Wall", "active": false, "position": [0, 1.5, 5], "components": [{"type": "BoxCollider", "fields": {"size": [6, 3, 0.5]}}]},
  {"name": "Player", "components": [{"type": "FpsInput", "fields": {"mainCamera": "Player/Eye", "range": 0}}],
   "children": [{"name": "Eye", "position": [0, 1.6, 0], "components": [{"type": "Camera"}]}]},
  {"name": "Foe", "position": [0.5, 0, 10], "tag": "Flesh", "components": [
     {"type": "CharacterDamage", "fields": {"hit_points": 100, "max_hit_points": 100}},
     {"type": "BoxCollider", "fields": {"size": [0.6, 1.8, 0.4], "centre": [0, 0.9, 0]}}]}
]})";

class AimAssistTest : public engine::testing::WorldTest {
protected:
    AimAssistTest() {
        load_text(arena);
        step();
    }
    ~AimAssistTest() override {
        auto& pad = Input::instance().gamepad();
        pad.set_axis(PadAxis::RightX, 0);
        pad.set_axis(PadAxis::LeftY, 0);
        pad.set_connected(false);
        for (opt::Id id : {opt::Id::AimAssistPad, opt::Id::AimAssistTouch, opt::Id::AimAssistMouse})
            opt::set(id, opt::option(id).def);
    }
    FpsInput& input() { return component<FpsInput>("Player"); }
    // The look of the next frame with the pad's sticks held so.
    engine::Vec2 look_with(float right_x, float left_y) {
        auto& pad = Input::instance().gamepad();
        pad.set_connected(true);
        pad.set_axis(PadAxis::RightX, right_x);
        pad.set_axis(PadAxis::LeftY, left_y);
        step();
        return input().current().look;
    }
};

TEST_F(AimAssistTest, ThePadAndTouchHaveItTheMouseOnlyWhenAsked) {
    EXPECT_TRUE(opt::flag(opt::Id::AimAssistPad));
    EXPECT_TRUE(opt::flag(opt::Id::AimAssistTouch));
    EXPECT_FALSE(opt::flag(opt::Id::AimAssistMouse));
}

TEST_F(AimAssistTest, TheLookSlowsOnAVisibleEnemyOnly) {
    object("Foe").set_active(false);
    const float free_look = look_with(0.6f, 0).x;
    ASSERT_GT(free_look, 0);
    object("Foe").set_active(true);
    struct Case {
        const char* name;
        bool wall, assist;
        float factor;  // of the free look
    };
    const Case cases[] = {{"in the open", false, true, AimAssistTuning{}.slow},
                          {"behind a wall", true, true, 1},
                          {"assist off", false, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        object("Wall").set_active(c.wall);
        opt::set(opt::Id::AimAssistPad, c.assist ? 1 : 0);
        EXPECT_NEAR(look_with(0.6f, 0).x, free_look * c.factor, free_look * 0.02f);
    }
}

TEST_F(AimAssistTest, MovingPullsMildlyTowardTheEnemyNeverThroughAWall) {
    const float dt = frame_time;
    const float step = AimAssistTuning{}.pull_degrees_per_second * dt;
    engine::Vec2 look = look_with(0, 1);
    EXPECT_GT(look.x, 0);  // the foe stands right of the centre line
    EXPECT_LE(look.x, step * 1.01f);
    EXPECT_LE(std::abs(look.y), step * 1.01f);
    // Standing still: no pull.
    EXPECT_EQ(look_with(0, 0).x, 0);
    object("Wall").set_active(true);
    EXPECT_EQ(look_with(0, 1).x, 0);
}

TEST_F(AimAssistTest, TheTargetIsTheVisibleEnemyNearestTheCentreLine) {
    const engine::Vec3 eye{0, 1.6f, 0};
    AimTarget t = aim_assist_target(*world, eye, {0, 0, 1}, Side::Enemy);
    ASSERT_TRUE(t.found);
    EXPECT_NEAR(t.yaw, std::atan2(0.5f, 10.0f) * engine::rad2deg, 0.1f);
    // Looking well away, or for the other side: none.
    EXPECT_FALSE(aim_assist_target(*world, eye, {1, 0, 1}, Side::Enemy).found);
    EXPECT_FALSE(aim_assist_target(*world, eye, {0, 0, 1}, Side::Friendly).found);
    // Dead: none.
    component<CharacterDamage>("Foe").set_enabled(false);
    EXPECT_FALSE(aim_assist_target(*world, eye, {0, 0, 1}, Side::Enemy).found);
}

}  // namespace
}  // namespace fpskit
