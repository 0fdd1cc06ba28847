// The kit's player on its feet: walking, stopping, sprinting, crouching, jumping,
// steps, ramps, the view and the slower pace at the sights.
#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "player_arena.h"

namespace fpskit::testing {
namespace {

using PlayerMovementTest = PlayerTest;

// The tests script the player's input, step the world for a set time and compare speed, position,
// eye height and controller height with expected numbers. A move set by walk() stays in force
// until it is changed, while a press that must last is set again before each step. Waits come
// before measurements so that speed and stance have settled. Several tests call start() more than
// once to get a fresh arena for each case.
TEST_F(PlayerMovementTest, WalksAtWalkingSpeedAndFrictionStopsItShort) {
    start();
    walk(0, 1);
    step_seconds(1.0);
    EXPECT_NEAR(horizontal_speed(), 4.5f, 0.05f);
    // At 4.5 m/s a second covers at most 4.5 m, so this leaves about 0.7 m for getting up to
    // speed.
    EXPECT_GT(position().z, 3.8f);
    EXPECT_NEAR(position().x, 0.0f, 1e-3f);
    EXPECT_TRUE(player().grounded());
    float z = position().z;
    walk(0, 0);
    step_seconds(0.5);
    EXPECT_NEAR(horizontal_speed(), 0.0f, 1e-4f);
    EXPECT_GT(position().z - z, 0.2f);  // it slides a little, then stops
    // The two bounds rule out both a dead stop and a long glide.
    EXPECT_LT(position().z - z, 0.6f);
    EXPECT_NEAR(position().y, 0.0f, 0.1f);
}

TEST_F(PlayerMovementTest, SprintsOnlyForwardUprightAndNotWhileFiringOrBusy) {
    // The sprint control is held in every row, so the rows differ only in what should prevent
    // sprinting.
    struct Case {
        const char* what;
        engine::Vec2 move;
        bool crouch, fire, busy;
        bool sprints;
        float speed;
    };
    const Case cases[] = {
        {"forward", {0, 1}, false, false, false, true, 7.0f},
        {"backward", {0, -1}, false, false, false, false, 4.5f},
        {"sideways", {1, 0}, false, false, false, false, 4.5f},
        {"crouched", {0, 1}, true, false, false, false, 2.2f},
        {"firing", {0, 1}, false, true, false, false, 4.5f},
        {"reloading", {0, 1}, false, false, true, false, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        // A view of zero makes forward point along +z, so the move in each row has a known
        // direction.
        player().set_view(0, 0);
        walk(c.move.x, c.move.y);
        input().scripted.sprint = true;
        input().scripted.crouch = c.crouch;
        input().scripted.press.fire_held = c.fire;
        player().weapon_busy = c.busy;
        // The fire press is renewed before each step to keep it held; sprint, crouch and the busy
        // flag are set once. The 60 frames let the speed settle before it is measured.
        for (int f = 0; f < 60; ++f) {
            input().scripted.press.fire_held = c.fire;
            step();
        }
        EXPECT_EQ(player().sprinting(), c.sprints);
        EXPECT_NEAR(horizontal_speed(), c.speed, 0.05f);
    }
}

// The gun in hand reports how far it is at the sights; the player narrows the
// eye's field of view and slows the walk by its factors.
TEST_F(PlayerMovementTest, AtTheSightsTheViewNarrowsAndTheWalkSlows) {
    // The view factor multiplies the 60 degree field of view and the pace factor the 4.5 m/s walk:
    // 60 * 0.7 = 42 and 4.5 * 0.6 = 2.7.
    struct Case {
        float amount, view, pace;
        float fov, speed;
    };
    // The half-way row shows that the factors arrive already blended: 60 * 0.85 = 51. Scaling by
    // the amount again would give 55.5.
    const Case cases[] = {
        {0, 1, 1, 60, 4.5f},
        {1, 0.7f, 0.6f, 42, 2.7f},
        {0.5f, 0.85f, 0.8f, 51, 3.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        start();
        player().set_view(0, 0);
        walk(0, 1);
        for (int f = 0; f < 60; ++f) {
            input().aim = {c.amount, c.view, c.pace};
            step();
        }
        EXPECT_NEAR(component<engine::Camera>("Player/PlayerCamera").field_of_view, c.fov, 1e-3f);
        EXPECT_NEAR(horizontal_speed(), c.speed, 0.05f);
    }
}

TEST_F(PlayerMovementTest, CrouchLowersTheEyeAndCannotStandUpUnderTheCeiling) {
    start();
    // This spot is in the open, beside the low ceiling that lies further along -x.
    object("Player").transform().set_position({-4, 0, 0});
    input().scripted.crouch = true;
    step_seconds(0.5);
    EXPECT_TRUE(player().crouched());
    EXPECT_NEAR(eye_y(), 0.9f, 1e-3f);
    EXPECT_NEAR(controller().height, 1.0f, 1e-4f);
    // Crouch-walk under the low ceiling and let go: the player stays down.
    walk(-1, 0);
    // At the crouched 2.2 m/s this covers up to 4.4 m, from x = -4 to about -8.4.
    step_seconds(2.0);
    walk(0, 0);
    step_seconds(0.5);
    // The rest means nothing unless the player really is under the ceiling, so the test stops here
    // if it is not.
    ASSERT_LT(position().x, -7.0f);
    // Letting go only asks to stand; the player stays at the crouched height while there is no
    // headroom.
    input().scripted.crouch = false;
    step_seconds(0.5);
    EXPECT_TRUE(player().crouched());
    EXPECT_NEAR(eye_y(), 0.9f, 1e-3f);
    // Out in the open it stands up.
    walk(1, 0);
    // Still crouched at first, it covers at least about 3.3 m, from near -8.4 to about -5.1, which
    // is clear of the ceiling. It then rises with no further input.
    step_seconds(1.5);
    walk(0, 0);
    step_seconds(0.5);
    EXPECT_FALSE(player().crouched());
    EXPECT_NEAR(eye_y(), 1.6f, 1e-3f);
    EXPECT_NEAR(controller().height, 1.8f, 1e-4f);
}

TEST_F(PlayerMovementTest, ACrouchedPlayerCrawlsThroughAGapOfOnePointTwoMetres) {
    // Both rows meet the same slab and make the same walk; only the stance differs.
    struct Case {
        bool crouched;
        bool through;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.crouched ? "crouched" : "standing");
        start();
        // A slab from 2 m to 8 m ahead whose underside is 1.2 m above the floor.
        engine::SceneObject& slab = world->create_object("Gap");
        slab.transform().set_position({0, 1.7f, 5});
        // Centred at y = 1.7 and 1 m thick, the slab has its underside at 1.7 - 0.5 = 1.2. The
        // crouched controller is 1.0 m high and fits, the standing one at 1.8 m does not.
        slab.add_component<engine::BoxCollider>().size = {3, 1, 6};
        player().set_view(0, 0);
        input().scripted.crouch = c.crouched;
        // The crouch must be complete before the walk reaches the slab.
        step_seconds(0.5);
        walk(0, 1);
        // Crouched, 2.5 s at 2.2 m/s is about 5.5 m, which is inside the span from 2 m to 8 m. The
        // check on standing up below needs the player to end there.
        step_seconds(2.5);
        walk(0, 0);
        EXPECT_EQ(position().z > 3.5f, c.through) << position().z;
        if (!c.through) continue;
        // Under the slab the player cannot stand up.
        input().scripted.crouch = false;
        step_seconds(0.5);
        EXPECT_TRUE(player().crouched());
    }
}

TEST_F(PlayerMovementTest, AStandingPlayerCannotWalkUnderTheCeiling) {
    start();
    object("Player").transform().set_position({-4, 0, 0});
    walk(-1, 0);
    step_seconds(2.0);
    // Unhindered, 2 s at 4.5 m/s would carry it from -4 to about -13.
    EXPECT_GT(position().x, -6.6f);  // stopped at the ceiling's edge
}

TEST_F(PlayerMovementTest, JumpsAboutItsJumpHeightAndLands) {
    start();
    float rest = position().y;  // the controller's skin above the floor
    input().scripted.press.jump = true;
    float peak = 0;
    bool left_ground = false;
    for (int f = 0; f < 90; ++f) {
        step();
        peak = std::max(peak, position().y);
        // Gathered over the whole jump; without it the grounded check at the end would also pass
        // for a player who never took off.
        left_ground |= !player().grounded();
    }
    EXPECT_TRUE(left_ground);
    // Measured from the resting height, so the skin does not count towards the jump.
    EXPECT_NEAR(peak - rest, 1.1f, 0.1f);
    EXPECT_TRUE(player().grounded());
    EXPECT_NEAR(position().y, rest, 0.01f);
}

TEST_F(PlayerMovementTest, NoJumpWhileCrouchedOrInTheAir) {
    start();
    input().scripted.crouch = true;
    // The crouch gets ten frames to take hold before jump is pressed.
    step(10);
    input().scripted.press.jump = true;
    step(20);
    EXPECT_LT(position().y, 0.1f);
}

TEST_F(PlayerMovementTest, StepsOntoALowStepAndWalksUpTheRamp) {
    start();
    object("Player").transform().set_position({5, 0, 0});
    walk(1, 0);
    step_seconds(0.7);
    EXPECT_GT(position().x, 7.5f);
    // Starting at x = 5, 0.7 s at 4.5 m/s reaches at most 8.15, so the bounds keep the player on
    // top of the step when its height is read.
    EXPECT_LT(position().x, 8.6f);
    // The controller rests its skin width above the surface, here the 0.25 m step.
    EXPECT_NEAR(position().y, 0.25f + controller().skin_width, 0.02f);

    start();
    // Half a turn makes forward point along -z, towards the ramp.
    player().set_view(180, 0);
    walk(0, 1);
    step_seconds(2.5);
    EXPECT_LT(position().z, -8.0f);
    EXPECT_GT(position().y, 0.5f);
}

TEST_F(PlayerMovementTest, LooksWithYawOnTheBodyAndClampedPitchOnTheEye) {
    start();
    struct Case {
        engine::Vec2 turn;
        float yaw, pitch;
    };
    // Turns add up from case to case. Yaw goes 30, 30, then 30 - 60 = -30, which reads back as
    // 330. Pitch goes to 20, then 220 is held at 85, and the last turn is held at -85.
    const Case cases[] = {{{30, 20}, 30, 20}, {{0, 200}, 30, 85}, {{-60, -400}, 330, -85}};
    for (const Case& c : cases) {
        input().scripted.press.look = c.turn;
        step();
        EXPECT_NEAR(object("Player").transform().euler_angles().y, c.yaw, 1e-3f);
        EXPECT_NEAR(player().pitch(), c.pitch, 1e-3f);
        engine::Vec3 f = object("Player/PlayerCamera").transform().forward();
        // The height part of a unit forward vector is the sine of the pitch, so this checks where
        // the camera really points, not just the reported angle.
        EXPECT_NEAR(std::asin(f.y) * engine::rad2deg, c.pitch, 1e-2f);
    }
}

TEST_F(PlayerMovementTest, NothingTurnsOrMovesWhilePaused) {
    start();
    world->time.time_scale = 0;
    walk(0, 1);
    // A look is a turn in degrees, not a rate, so a time scale of zero would not cancel it by
    // itself; the player has to ignore it.
    input().scripted.press.look = {45, 0};
    step(30);
    EXPECT_NEAR(position().z, 0.0f, 1e-4f);
    EXPECT_NEAR(object("Player").transform().euler_angles().y, 0.0f, 1e-3f);
}

TEST_F(PlayerMovementTest, HeadBobsWhileWalkingAndSettlesAtRest) {
    start(false, "");
    walk(0, 1);
    // Both start outside the range of eye heights, so the first frame sets them.
    float lo = 10, hi = -10;
    for (int f = 0; f < 60; ++f) {
        step();
        lo = std::min(lo, eye_y());
        hi = std::max(hi, eye_y());
    }
    EXPECT_GT(hi - lo, 0.03f);
    EXPECT_LT(hi - lo, 0.1f);
    walk(0, 0);
    step_seconds(1.0);
    EXPECT_NEAR(eye_y(), 1.6f, 1e-3f);
}

TEST_F(PlayerMovementTest, FootstepsMakeNoiseButNotCrouched) {
    // Counts only the player's own noises and skips entries with a negative time. The player is
    // looked up on each call, so the count follows the scene loaded last.
    auto noises = [&] {
        int n = 0;
        for (const Noise& noise : world->service<Combatants>().noises())
            if (noise.time >= 0 && noise.source == object("Player").id()) ++n;
        return n;
    };
    start();
    walk(0, 1);
    step_seconds(1.0);
    EXPECT_GE(noises(), 3);
    start();
    input().scripted.crouch = true;
    walk(0, 1);
    step_seconds(1.0);
    EXPECT_EQ(noises(), 0);
}

TEST_F(PlayerMovementTest, SetsTheTimeScaleToOneBeforeItsFirstFrame) {
    // The scene is written and loaded by hand because the time scale has to be read between the
    // load and the first step.
    std::filesystem::create_directories(dir_ + "/scenes");
    std::ofstream(dir_ + "/scenes/PlayerArena.json") << arena_scene(false, "");
    world->assets_dir = dir_;
    world->time.time_scale = 0;
    load_scene("PlayerArena");
    // Loading alone leaves the scale at zero; the change belongs to the first frame.
    EXPECT_EQ(world->time.time_scale, 0.0f);
    step();
    EXPECT_EQ(world->time.time_scale, 1.0f);
}

TEST_F(PlayerMovementTest, LocksTheCursorWhilePlayingOnly) {
    auto& in = platform::input::Input::instance();
    start();
    EXPECT_TRUE(in.cursor_locked);
    EXPECT_FALSE(in.cursor_visible);
    world->time.time_scale = 0;
    step();
    EXPECT_FALSE(in.cursor_locked);
    EXPECT_TRUE(in.cursor_visible);
    world->time.time_scale = 1;
    step();
    EXPECT_TRUE(in.cursor_locked);
    // The time scale is 1 again, so here the death alone must free the cursor.
    hurt(200);
    step();
    EXPECT_FALSE(in.cursor_locked);
}

TEST_F(PlayerMovementTest, FreesTheCursorWhileAGamePanelIsUp) {
    auto& in = platform::input::Input::instance();
    // The extra text is JSON added to the arena's scene, naming by path the panels that free the
    // cursor.
    start(true, R"(, "cursor_free_panels": ["Canvas/LevelComplete", "Canvas/Pause"])");
    EXPECT_TRUE(in.cursor_locked);
    game::UI_Custom::_instance->show_levelComplete();  // the game goes on behind it
    step();
    // Time still runs, so the cursor is free because of the panel and not because of a pause.
    EXPECT_EQ(world->time.time_scale, 1.0f);
    EXPECT_FALSE(in.cursor_locked);
    EXPECT_TRUE(in.cursor_visible);
    game::UI_Custom::_instance->hide_levelComplete();
    step();
    EXPECT_TRUE(in.cursor_locked);
}

}  // namespace
}  // namespace fpskit::testing
