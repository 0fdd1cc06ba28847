// The player's options applied in play: the turn per mouse count, the inverted
// look, the field of view in the eye's projection, head bob, a rebound key
// driving its action, and the difficulty the soldiers fight on.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/settings/stored_settings.h"
#include "platform/fpskit/core/kit_settings.h"
#include "platform/options/bindings.h"
#include "platform/options/options.h"
#include "player_arena.h"

namespace fpskit {
namespace {

namespace opt = platform::options;
using platform::input::Input;
using platform::input::Key;

class PlayerOptionsTest : public testing::PlayerTest {
protected:
    // The settings store and the options cache outlive a test, so both are cleared before and
    // after each one. The store goes first: a cache reset before it could be filled again from the
    // old values.
    PlayerOptionsTest() {
        engine::stored_settings().delete_all();
        opt::reset_cache();
    }
    ~PlayerOptionsTest() override {
        engine::stored_settings().delete_all();
        opt::reset_cache();
    }
    // The look of the frame in which the mouse moved by `counts`.
    engine::Vec2 look_after_mouse(engine::Vec2 counts) {
        // The motion is fed in before the step, so the look returned belongs to the very frame
        // that used it.
        Input::instance().mouse_motion(counts);
        step();
        return input().current().look;
    }
};

TEST_F(PlayerOptionsTest, MouseSensitivityIsTheTurnPerMouseCount) {
    start();
    // With 10 counts across, these give turns of 0.5, 1.5 and 6 degrees. The look must come from
    // the counts alone, with no part played by the frame's length.
    for (float s : {0.05f, 0.15f, 0.6f}) {
        opt::set(opt::Id::MouseSensitivity, s);
        engine::Vec2 look = look_after_mouse({10, 4});
        EXPECT_FLOAT_EQ(look.x, 10 * s);
        EXPECT_FLOAT_EQ(look.y, 4 * s);
    }
    opt::set(opt::Id::InvertY, 1);
    // The sensitivity is still 0.6 from the last pass of the loop, so 4 counts give -2.4.
    EXPECT_FLOAT_EQ(look_after_mouse({0, 4}).y, -4 * 0.6f);
}

TEST_F(PlayerOptionsTest, OnlyALockedPointerTurnsTheView) {
    start();
    ASSERT_TRUE(Input::instance().cursor_locked);
    // A free pointer's moves (a window's console open over the game) and its
    // jump to the centre as the lock comes back.
    Input::instance().mouse_moved({100, 100});
    step();
    Input::instance().mouse_moved({400, 250});
    step();
    EXPECT_EQ(input().current().look, (engine::Vec2{0, 0}));
    Input::instance().mouse_warped({640, 360});
    step();
    EXPECT_EQ(input().current().look, (engine::Vec2{0, 0}));
    EXPECT_NE(look_after_mouse({10, 0}).x, 0);
}

TEST_F(PlayerOptionsTest, FieldOfViewChangesTheEyeProjectionAtOnce) {
    start();
    auto& cam = component<engine::Camera>("Player/PlayerCamera");
    engine::Mat4 before = cam.projection_matrix();
    opt::set(opt::Id::FieldOfView, 100);
    step();
    EXPECT_EQ(cam.field_of_view, 100);
    // This element of a perspective matrix is 1 / tan(half the vertical angle), so it shrinks as
    // the view widens; at 100 degrees it is about 0.84.
    EXPECT_LT(cam.projection_matrix()(1, 1), before(1, 1));  // a wider view
}

TEST_F(PlayerOptionsTest, HeadBobOffKeepsTheEyeLevelWhileWalking) {
    for (bool bob : {true, false}) {
        opt::set(opt::Id::HeadBob, bob);
        start(false, "");
        walk(0, 1);
        // The first 30 frames are left out, so the start of the walk does not count towards the
        // range of eye heights.
        step(30);
        float low = eye_y(), high = eye_y();
        for (int i = 0; i < 60; ++i) {
            step();
            low = std::min(low, eye_y());
            high = std::max(high, eye_y());
        }
        if (bob) EXPECT_GT(high - low, 0.01f);
        else EXPECT_LT(high - low, 1e-4f);
    }
}

TEST_F(PlayerOptionsTest, AReboundKeyDrivesItsActionAndTheOldOneDoesNot) {
    start();
    opt::bind_key(opt::Action::Jump, Key::J);
    auto& in = Input::instance();
    // Space goes down and up within one frame. Without the rebinding such a tap would jump, so the
    // missing jump shows that J replaces Space and is not added to it.
    in.key_event(Key::Space, true);
    in.key_event(Key::Space, false, true);
    step();
    EXPECT_FALSE(input().current().jump);
    step();
    in.key_event(Key::J, true);
    in.key_event(Key::J, false, true);
    step();
    EXPECT_TRUE(input().current().jump);
    step(2);
    // Forward on another key.
    opt::bind_key(opt::Action::MoveForward, Key::I);
    in.key_event(Key::I, true);
    step();
    EXPECT_FLOAT_EQ(input().current().move.y, 1.0f);
    in.key_event(Key::I, false);
    in.key_event(Key::W, true);
    step();
    EXPECT_FLOAT_EQ(input().current().move.y, 0.0f);
    // Input is a single shared instance, so the key is let go and not left held beyond this test.
    in.key_event(Key::W, false);
}

TEST_F(PlayerOptionsTest, TheDifficultyOptionIsTheSoldiersSkill) {
    for (int d : {0, 1, 2}) {
        opt::set(opt::Id::Difficulty, float(d));
        EXPECT_EQ(current_difficulty(), Difficulty(d));
        // Goes through the stored option to the soldiers' profile, so the option's numbers 0, 1
        // and 2 must stay in step with the Difficulty values.
        EXPECT_EQ(current_skill().reaction_time, skill_profile(Difficulty(d)).reaction_time);
    }
    // The loop ends on 2, so reading 0 shows that the text itself was turned into a number and
    // stored.
    opt::set_text("difficulty", "easy");
    EXPECT_EQ(engine::stored_settings().get_int(difficulty_key), 0);
}

}  // namespace
}  // namespace fpskit
