/*
 * Loads small JSON scenes into a test world, steps it frame by frame, and checks the effect
 * components by what they leave behind: moved transforms, flags, enabled colliders, gizmo records
 * and logged faults. The shake and rotate fixtures each keep a pointer to the component under
 * test; start() sets it, so it has to run before the pointer is used. The expected numbers rest on
 * sixty frames a second, so a duration in seconds becomes a frame count, with a frame or two of
 * slack where rounding can shift the end.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/render/gizmo.h"
#include "game/fx/blast_shake.h"
#include "game/fx/edge_climb_trigger_activate.h"
#include "game/fx/gizmo.h"
#include "game/fx/movement.h"
#include "game/fx/rotate.h"
#include "game/fx/shakecamera.h"
#include "game_fixture.h"

namespace game::testing {
namespace {

using engine::Vec2;
using engine::Vec3;
using platform::input::Input;
using platform::input::TouchPhase;

// --- shakecamera -------------------------------------------------------------

class ShakeCameraTest : public GameTest {
protected:
    // The fields text is spliced into the scene as raw JSON, so it must be a whole object. Seeding
    // first makes the random offsets repeat from run to run. The Rig/Eye object stands apart from
    // the player, as a second target to shake.
    void start(const std::string& fields = "{}") {
        engine::random().seed(7);
        load_text(R"({"objects": [
          {"name": "Player", "children": [
            {"name": "camerashake", "position": [0, 1.6, 0],
             "components": [{"type": "shakecamera", "fields": )" +
                  fields + R"(}]}]},
          {"name": "Rig", "children": [{"name": "Eye", "position": [1, 2, 3]}]}
        ]})");
        step();
        shake = &component<shakecamera>("Player/camerashake");
    }
    Vec3 local(const char* path) { return object(path).transform().local_position(); }

    // Frames from the request until the flag clears; counts those that moved the camera.
    struct Run {
        // Frames in which the measured transform changed its local position at all.
        int moving = 0;
        int frames = 0;
        // Set when a frame moves the camera after one that did not, which means the shake stopped
        // and started again within one request.
        bool moved_after_still = false;
        float max_step = 0;
    };
    // The path names the transform to measure, which need not be the object holding the component.
    // The request always goes through the shake pointer.
    Run run_shake(const char* path) {
        Run r;
        shake->shakecamerafor = true;
        bool still = false;
        // The cap of 200 frames, over three seconds, ends the loop if the flag never clears; the
        // callers' limits on the counts then have something to fail on instead of hanging.
        while (shake->shakecamerafor && r.frames < 200) {
            Vec3 before = local(path);
            step();
            ++r.frames;
            Vec3 moved = local(path) - before;
            float d = std::sqrt(dot(moved, moved));
            if (d > 0) {
                ++r.moving;
                if (still) r.moved_after_still = true;
                r.max_step = std::max(r.max_step, d);
            } else {
                still = true;
            }
        }
        return r;
    }
    shakecamera* shake = nullptr;
};

// The shake runs while shakeDuration > 0, in scaled time at decreaseFactor, and
// ends when the first "valuereset" fires 1.1 s after the request; the reset puts
// shakeDuration back to 1 whatever it was.
TEST_F(ShakeCameraTest, TheShakeRunsForItsDurationAndTheResetEndsItAfterOnePointOneSeconds) {
    struct Case {
        const char* fields;
        int moving_min, moving_max;  // frames that move the camera (60 frames a second)
    };
    // A frame takes decreaseFactor / 60 from shakeDuration, so a duration of 1 lasts 60 frames at
    // factor 1 and 30 at factor 2. A duration of 3 would need 180 frames, but the reset comes
    // after about 1.1 * 60 = 66.
    const Case cases[] = {
        {"{}", 60, 61},                        // defaults: about 1 s
        {R"({"decreaseFactor": 2})", 30, 31},  // twice as fast: 0.5 s
        {R"({"shakeDuration": 3})", 66, 68},   // cut off by the reset at 1.1 s
        {R"({"shakeDuration": 0})", 0, 0},     // nothing to shake
        {R"({"shakeAmount": 0.1, "shakeDuration": 0.5})", 30, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        start(c.fields);
        const float amount = shake->shakeAmount;
        Run r = run_shake("Player/camerashake");
        EXPECT_GE(r.moving, c.moving_min);
        EXPECT_LE(r.moving, c.moving_max);
        EXPECT_FALSE(r.moved_after_still);
        // The small factor allows for rounding, since the step is a difference of two stored
        // positions.
        EXPECT_LE(r.max_step, amount * 1.0001f);
        // The flag clears 1.1 s (66 or 67 frames) after the first shaking frame.
        EXPECT_GE(r.frames, 66);
        EXPECT_LE(r.frames, 68);
        EXPECT_FLOAT_EQ(shake->shakeDuration, 1.0f);
        // Every later shake runs with shakeDuration 1 (at the case's decrease factor).
        step_seconds(1.2);
        // The wait before this was longer than the 1.1 s a reset takes, so no reset left from the
        // first run can cut this one short.
        Run again = run_shake("Player/camerashake");
        // The reset has put shakeDuration back to 1 even in the cases that began with 0, 0.5 or 3,
        // so only the decrease factor still tells the cases apart.
        int expected = shake->decreaseFactor == 2.0f ? 30 : 60;
        EXPECT_GE(again.moving, expected);
        EXPECT_LE(again.moving, expected + 1);
    }
}

// Each offset is taken from the position the previous frame left, not from a fixed rest position,
// so the offsets add up to a random walk.
TEST_F(ShakeCameraTest, TheCameraWandersFromWhereItStandsEachFrame) {
    start();
    shake->shakecamerafor = true;
    Vec3 start_pos = local("Player/camerashake");
    for (int k = 0; k < 10; ++k) {
        Vec3 before = local("Player/camerashake");
        step();
        EXPECT_EQ(shake->original_pos(), before);
        Vec3 d = local("Player/camerashake") - before;
        EXPECT_LE(std::sqrt(dot(d, d)), 0.5f * 1.0001f);
    }
    // Ten frames take 10/60 from the starting 1, leaving about 0.833.
    EXPECT_NEAR(shake->shakeDuration, 1.0f - 10.0f / 60.0f, 1e-4f);
    // It stays where the last offset left it.
    step_seconds(1.5);
    EXPECT_FALSE(shake->shakecamerafor);
    Vec3 end = local("Player/camerashake");
    EXPECT_NE(end, start_pos);
    step_seconds(0.5);
    EXPECT_EQ(local("Player/camerashake"), end);
}

// Frames of a shake start resets of their own, each waiting 1.1 s, so after the first one clears
// the flag the others keep firing for about another second. A request made 0.3 s later falls among
// them and is cleared within one step.
TEST_F(ShakeCameraTest, AnEarlyRequestIsStoppedByALeftoverReset) {
    start();
    run_shake("Player/camerashake");
    ASSERT_FALSE(shake->shakecamerafor);
    // Resets started on the later frames of that shake are still waiting.
    step_seconds(0.3);
    shake->shakecamerafor = true;
    step();
    EXPECT_FALSE(shake->shakecamerafor);
    // Once they are all gone, a request shakes in full again.
    step_seconds(1.2);
    Run r = run_shake("Player/camerashake");
    EXPECT_GE(r.moving, 60);
}

TEST_F(ShakeCameraTest, ShakesTheAssignedTransformOrItsOwn) {
    start(R"({"camTransform": "Rig/Eye"})");
    Vec3 own = local("Player/camerashake");
    Run r = run_shake("Rig/Eye");
    EXPECT_GE(r.moving, 60);
    // With another transform assigned, the component's own object must not move at all.
    EXPECT_EQ(local("Player/camerashake"), own);

    start();
    EXPECT_EQ(shake->camTransform.get(), &object("Player/camerashake").transform());
}

TEST_F(ShakeCameraTest, APauseHoldsTheShakeWithoutPilingUpResets) {
    start();
    shake->shakecamerafor = true;
    step(5);
    world->time.time_scale = 0.0f;
    // One paused frame runs before the readings, so that anything it adds is already in the count
    // they are compared with.
    step();
    float left = shake->shakeDuration;
    size_t waiting = world->scheduler().running_count();
    step_seconds(3);
    // No time runs down and no reset fires; the frames of the pause share one
    // scaled time, so they add no resets of their own.
    EXPECT_TRUE(shake->shakecamerafor);
    EXPECT_FLOAT_EQ(shake->shakeDuration, left);
    EXPECT_EQ(world->scheduler().running_count(), waiting);
    // At most one reset for each of the five running frames and one for the first paused frame.
    EXPECT_LE(waiting, 6u);
    world->time.time_scale = 1.0f;
    step_seconds(1.2);
    EXPECT_FALSE(shake->shakecamerafor);
    EXPECT_FLOAT_EQ(shake->shakeDuration, 1.0f);
}

// A blast going off shakes the view; with no "camerashake" the call ends with a fault line.
TEST_F(ShakeCameraTest, ABlastShakesTheViewWhenItGoesOff) {
    start();
    load_text(R"({"objects": [
      {"name": "Player", "children": [
        {"name": "camerashake", "components": [{"type": "shakecamera"}]}]},
      {"name": "Blast", "active": false, "components": [{"type": "BlastShake"}]}
    ]})");
    step();
    shake = &component<shakecamera>("Player/camerashake");
    EXPECT_FALSE(shake->shakecamerafor);
    // No step follows before the check, so the request has to be made during the activation
    // itself.
    object("Blast").set_active(true);
    EXPECT_TRUE(shake->shakecamerafor);

    load_text(R"({"objects": [
      {"name": "Blast", "active": false, "components": [{"type": "BlastShake"}]}]})");
    step();
    object("Blast").set_active(true);
    EXPECT_TRUE(logged("Fault in BlastShake"));
}

// --- Rotate ------------------------------------------------------------------

class RotateTest : public GameTest {
protected:
    // The model's box sits at the origin, ahead of the camera, so a touch at the middle of the
    // screen lands on it and one near the corner misses.
    void start(const char* rotation = "[0, 0, 0]") {
        load_text(std::string(R"({"objects": [
          {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
           "components": [{"type": "Camera"}]},
          {"name": "Model", "rotation": )") +
                  rotation + R"(, "components": [
             {"type": "BoxCollider", "fields": {"size": [2, 2, 2]}}, {"type": "Rotate"}]}
        ]})");
        step();
        rotate = &component<Rotate>("Model");
    }
    engine::Transform& model() { return object("Model").transform(); }
    // The model's turn about the world's up axis, degrees (for an upright model).
    float yaw() {
        // Gives 0 when the model faces +z and 90 when it faces +x. It jumps at 180, which the few
        // degrees turned in these tests stay well clear of.
        Vec3 f = model().forward();
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    }
    Rotate* rotate = nullptr;
};

// The model is tilted by 30 degrees so that its own up axis differs from the world's; an unchanged
// up vector then shows which axis it turns about.
TEST_F(RotateTest, SpinsTwentyFiveDegreesASecondAboutItsOwnUpAxis) {
    start("[30, 0, 0]");
    Vec3 up = model().up();
    Vec3 forward = model().forward();
    Vec3 right = model().right();
    step(60);
    EXPECT_TRUE(engine::approx(model().up(), up, 1e-4f));
    // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp.
    float angle = std::acos(std::clamp(dot(model().forward(), forward), -1.0f, 1.0f));
    EXPECT_NEAR(angle * 180.0f / 3.14159265f, 25.0f, 0.05f);
    // A positive turn, from forward toward right.
    EXPECT_GT(dot(model().forward(), right), 0.0f);

    Vec3 before = model().forward();
    world->time.time_scale = 0.0f;
    step(60);
    EXPECT_TRUE(engine::approx(model().forward(), before, 1e-6f));
}

// A drag that began on the model adds -0.4 degrees per pixel of (right + up)
// movement in each frame; horizontal and vertical count alike.
TEST_F(RotateTest, ADragOnTheModelTurnsItByTheSumOfTheMovement) {
    start();
    Input& in = Input::instance();
    const Vec2 centre{640, 360};
    in.touch_event(0, TouchPhase::Began, centre);
    float y0 = yaw();
    step();
    EXPECT_TRUE(rotate->is_rotating());
    const float spin = 25.0f / 60.0f;
    EXPECT_NEAR(yaw() - y0, spin, 1e-3f);  // no movement yet

    struct Move {
        float dx, dy, extra;
    };
    // The extra turn is -0.4 * (dx + dy): {10, -10} cancels to 0, and {-3, -2} gives -0.4 * -5 = 2
    // degrees, on top of the steady spin of 25/60.
    const Move moves[] = {{10, 0, -4}, {0, 10, -4}, {10, -10, 0}, {-5, 0, 2}, {-3, -2, 2}};
    Vec2 at = centre;
    for (const Move& m : moves) {
        SCOPED_TRACE(::testing::Message() << m.dx << "," << m.dy);
        // Touch events carry absolute positions, so the moves are added up.
        at = at + Vec2{m.dx, m.dy};
        in.touch_event(0, TouchPhase::Moved, at);
        float before = yaw();
        step();
        EXPECT_NEAR(yaw() - before, spin + m.extra, 1e-3f);
    }

    in.touch_event(0, TouchPhase::Ended, at);
    step();
    EXPECT_FALSE(rotate->is_rotating());
    in.touch_event(0, TouchPhase::Began, {10, 10});  // off the model
    step();
    in.touch_event(0, TouchPhase::Moved, {60, 10});
    float before = yaw();
    step();
    EXPECT_FALSE(rotate->is_rotating());
    // Had this drag counted, its 50 pixels would have turned the model by a further -20 degrees.
    EXPECT_NEAR(yaw() - before, spin, 1e-3f);
}

// --- Movement, Gizmo, EdgeClimbTriggerActivate ----------------------------------

TEST_F(GameTest, MovementMovesAtItsVelocityInWorldSpaceAndScaledTime) {
    // The parent is turned and scaled so that a move made in local space would end up elsewhere
    // than start + (1, 0, 2).
    load_text(R"({"objects": [
      {"name": "Parent", "rotation": [0, 90, 0], "scale": [2, 2, 2], "children": [
        {"name": "Mover", "position": [1, 0, 0],
         "components": [{"type": "Movement", "fields": {"movementVector": [1, 0, 2]}}]}]}
    ]})");
    step();
    Vec3 start = object("Parent/Mover").transform().position();
    step(60);
    EXPECT_TRUE(engine::approx(object("Parent/Mover").transform().position(), start + Vec3{1, 0, 2},
                               1e-3f));
    // At half speed, the next sixty frames add only (0.5, 0, 1), for a total of (1.5, 0, 3).
    world->time.time_scale = 0.5f;
    step(60);
    EXPECT_TRUE(engine::approx(object("Parent/Mover").transform().position(),
                               start + Vec3{1.5f, 0, 3}, 1e-3f));
}

TEST_F(GameTest, GizmoDrawsItsSphereOnlyInTheGizmoPass) {
    load_text(R"({"objects": [
      {"name": "Marker", "position": [1, 2, 3], "components": [{"type": "Gizmo"}]},
      {"name": "Wire", "position": [4, 0, 0],
       "components": [{"type": "Gizmo",
                       "fields": {"color": [0, 1, 0, 0.25], "radius": 2, "isWireMesh": true}}]}
    ]})");
    step(10);  // a normal run never draws
    // Drawing is what brings the alpha to 0.6, so values still as they were set show that none of
    // the ten frames drew.
    EXPECT_FLOAT_EQ(component<Gizmo>("Marker").color.a, 1.0f);
    EXPECT_FLOAT_EQ(component<Gizmo>("Wire").color.a, 0.25f);

    engine::GizmoDraw draw;
    engine::Gizmos::draw_all(*world, draw);
    ASSERT_EQ(draw.records().size(), 2u);
    const auto& red = draw.records()[0];
    EXPECT_TRUE(engine::approx(red.color, engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(red.a, (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(red.radius, 0.6f);
    const auto& wire = draw.records()[1];
    EXPECT_EQ(wire.kind, engine::GizmoDraw::Kind::wire_sphere);
    EXPECT_TRUE(engine::approx(wire.color, engine::Color{0, 1, 0, 0.25f}));
    EXPECT_FLOAT_EQ(wire.radius, 2.0f);

    // Every later draw uses an alpha of 0.6.
    draw.clear();
    // The records are indexed afresh below, because red and wire refer to entries that clear()
    // dropped.
    engine::Gizmos::draw_all(*world, draw);
    EXPECT_TRUE(engine::approx(draw.records()[0].color, engine::Color{1, 0, 0, 0.6f}));
    EXPECT_TRUE(engine::approx(draw.records()[1].color, engine::Color{0, 1, 0, 0.6f}));
}

TEST_F(GameTest, EdgeClimbTriggerEnablesItsColliderOnTheFirstEntry) {
    load_text(R"({"objects": [
      {"name": "Edge", "components": [
         {"type": "BoxCollider", "fields": {"is_trigger": true}},
         {"type": "EdgeClimbTriggerActivate", "fields": {"triggerToActivate": "Climb"}}]},
      {"name": "Climb", "position": [0, 5, 0],
       "components": [{"type": "BoxCollider", "enabled": false}]},
      {"name": "Walker", "tag": "Player", "position": [10, 0, 0],
       "components": [{"type": "BoxCollider"}]},
      {"name": "Crate", "position": [-10, 0, 0], "components": [{"type": "BoxCollider"}]}
    ]})");
    step(3);
    auto& climb = component<engine::BoxCollider>("Climb");
    EXPECT_FALSE(climb.enabled());
    // The first pass turns the collider on; the other two check that leaving, another object's
    // entry and a second entry by the walker do not turn it off.
    for (const char* who : {"Walker", "Crate", "Walker"}) {
        SCOPED_TRACE(who);
        object(who).transform().set_position({0, 0, 0});
        step(3);
        EXPECT_TRUE(climb.enabled());
        EXPECT_TRUE(climb.registered());
        // Moving the visitor well away ends the overlap, so the next pass is a new entry.
        object(who).transform().set_position({10, 10, 10});
        step(3);
    }
    EXPECT_FALSE(logged_fault());
}

}  // namespace
}  // namespace game::testing
