// The indicator kinds' screen maths: border positions and turns, distance
// scaling, the point marker, circle tracking in 2D and 3D, the damage kind's
// camera shake, the camera shaker, and targets that are destroyed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "indicator_fixture.h"
#include "indicators/border_direction_indicator.h"
#include "indicators/camera_shaker.h"
#include "indicators/circle_direction_indicator.h"
#include "indicators/damage_direction_indicator.h"
#include "indicators/point_direction_indicator.h"

namespace indicator_tests {
namespace {

using engine::Vec3;
using Vektra::BorderDirectionIndicator;
using Vektra::CameraShaker;
using Vektra::CircleDirectionIndicator;
using Vektra::DamageDirectionIndicator;
using Vektra::PointDirectionIndicator;

// These must match the 1280 x 720 screen set by IndicatorTest, since expected positions are built
// from them. Screen y grows upward, so H - offset is near the top edge.
constexpr float W = 1280, H = 720;
// border_template writes this into each template, so the tables can state an edge position as
// offset or as W - offset.
constexpr float offset = 20;
const Vec3 up{0, 1, 0}, down{0, -1, 0}, right{1, 0, 0}, left{-1, 0, 0};

::testing::AssertionResult near(Vec3 actual, Vec3 expected, float eps = 1e-3f) {
    // Returning an AssertionResult makes a failed check print both vectors instead of just
    // "false". Checks on pixel positions mostly pass a wider eps of 0.01.
    if (engine::approx(actual, expected, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

class KindsTest : public IndicatorTest {
protected:
    // Fills the Target slot, so call it before create, which copies the template found there. The
    // returned reference is the template's indicator, not a live one.
    BorderDirectionIndicator& border_template(bool scale = false, bool hide_when_looking = false) {
        auto& t = make_template<BorderDirectionIndicator>(DirectionIndicatorType::Target);
        t._arrowOffset = offset;
        t._isScale = scale;
        t._isHideWhenLooking = hide_when_looking;
        return t;
    }
    // The world point that projects to a screen point at a depth.
    Vec3 at_screen(float x, float y, float depth) const {
        // The depth comes back as z when the point is projected again, which is why the tests
        // expect the image's z to equal it. The result holds only for the camera's pose at the
        // time of the call.
        return camera->screen_to_world_point({x, y, depth});
    }
};

struct BorderCase {
    const char* what;
    Vec3 target;
    Vec3 position;  // the image's world position, screen pixels (z as placed)
    Vec3 points;    // where the image points
};

// Off screen, the arrow sits on the edge with z 0 and points outward. On screen, the marker sits
// over the target, keeps its depth as z and points down at it.
TEST_F(KindsTest, BorderPlacesAndTurnsTheImage) {
    border_template();
    // In numbers, straight above gives x = 640 + 3.6 = 643.6 and y = 700, and straight right gives
    // x = 1260 and y = 360 + 6.4 = 366.4. Behind on the centre line, both coordinates are zero,
    // and the expected x is 640 + 360 = 1000.
    const BorderCase cases[] = {
        // The exact-zero x becomes 0.01: the arrow sits 0.005 H right of the centre line.
        {"off screen straight above", {0, 100, 10}, {W / 2 + 0.005f * H, H - offset, 0}, up},
        {"off screen straight right", {100, 0, 10}, {W - offset, H / 2 + 0.005f * W, 0}, right},
        {"off screen straight below", {0, -100, 10}, {W / 2 + 0.005f * H, offset, 0}, down},
        {"off screen straight left", {-100, 0, 10}, {offset, H / 2 + 0.005f * W, 0}, left},
        // Behind the camera the projection mirrors to the right; the arrow goes left.
        {"behind, projecting right of the centre",
         {-5, 0, -10},
         {offset, H / 2 + 0.005f * W, 0},
         left},
        {"behind and exactly on the centre line", {0, 0, -10}, {W / 2 + H / 2, H - offset, 0}, up},
        {"on screen at the centre", {0, 0, 10}, {W / 2, H / 2, 10}, down},
    };
    // Targets and indicators from earlier cases stay alive and go on updating. Each case has its
    // own target and checks only the indicator it made.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Transform& target = make_target(c.what, c.target);
        DirectionIndicator* d = create(target, DirectionIndicatorType::Target);
        ASSERT_NE(d, nullptr);
        step();
        EXPECT_TRUE(near(image_of(*d).position(), c.position, 0.01f));
        EXPECT_TRUE(near(pointing(image_of(*d)), c.points));
        EXPECT_TRUE(d->shown());
    }
}

// A target that is on screen but within offset of an edge is pulled inwards and still counts as on
// screen: it keeps its depth and points down, unlike the edge arrows in the table above.
TEST_F(KindsTest, BorderHoldsAnOnScreenMarkerInsideTheEdges) {
    border_template();
    struct Case {
        const char* what;
        float x, y;
        float want_x, want_y;
    };
    // Each axis is limited separately. x 5 becomes 20, the corner (1275, 715) becomes (1260, 700),
    // and (300, 2) changes only in y, to 20.
    const Case cases[] = {
        {"near the left edge", 5, 360, offset, 360},
        {"near the top right corner", 1275, 715, W - offset, H - offset},
        {"just above the bottom edge", 300, 2, 300, offset},
        {"well inside", 300, 500, 300, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Going back from the wanted pixel to a world point lets the table be written in screen
        // pixels.
        engine::Transform& target = make_target(c.what, at_screen(c.x, c.y, 10));
        DirectionIndicator* d = create(target, DirectionIndicatorType::Target);
        step();
        EXPECT_TRUE(near(image_of(*d).position(), {c.want_x, c.want_y, 10}, 0.01f));
        EXPECT_TRUE(near(pointing(image_of(*d)), down));
    }
}

TEST_F(KindsTest, BorderMarksTheTopCentreOfTheTargetsRendererReadEachFrame) {
    border_template();
    engine::Transform& target = make_target("Tank", {0, 0, 10});
    // The renderer is added before the indicator is created, because the indicator is expected to
    // have found it straight after creation, before any step.
    target.object().add_component<engine::MeshRenderer>();  // a unit box
    // The cast is unchecked and is valid only because border_template put a
    // BorderDirectionIndicator in the Target slot.
    auto* d =
        static_cast<BorderDirectionIndicator*>(create(target, DirectionIndicatorType::Target));
    EXPECT_NE(d->target_renderer(), nullptr);
    step();
    EXPECT_TRUE(near(image_of(*d).position(), camera->world_to_screen_point({0, 0.5f, 10})));
    // The unit box reaches 0.5 above its centre. Scaled by 4 it reaches 2, so the mark moves from
    // (0, 0.5, 10) to (1, 2, 12). Bounds stored at creation would give the wrong place here.
    target.set_local_scale({1, 4, 1});
    target.set_position({1, 0, 12});
    step();
    EXPECT_TRUE(near(image_of(*d).position(), camera->world_to_screen_point({1, 2, 12})));
    EXPECT_TRUE(near(pointing(image_of(*d)), down));
}

TEST_F(KindsTest, BorderScalesByDistanceWithinBounds) {
    border_template(true);
    struct Case {
        float distance;
        float scale;
    };
    // The values follow 5 / distance held between 0.3 and 1: 8 gives 0.625, 20 would give 0.25 and
    // is raised to 0.3, and 2 would give 2.5 and is lowered to 1. A distance of zero has to give 1
    // as well.
    const Case cases[] = {{2, 1}, {5, 1}, {8, 0.625f}, {10, 0.5f}, {20, 0.3f}, {40, 0.3f}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        engine::Transform& target = make_target("T", {0, 0, c.distance});
        DirectionIndicator* d = create(target, DirectionIndicatorType::Target);
        step();
        EXPECT_TRUE(near(image_of(*d).local_scale(), {c.scale, c.scale, c.scale}, 1e-5f));
    }
}

TEST_F(KindsTest, BorderWithoutScalingLeavesTheScaleAlone) {
    // A scale of 2 lies outside the 0.3 to 1 range and the target is 40 away, so scaling that ran
    // by mistake could not leave this value in place.
    border_template(false).transform().set_local_scale({2, 2, 2});
    engine::Transform& target = make_target("T", {0, 0, 40});
    DirectionIndicator* d = create(target, DirectionIndicatorType::Target);
    step(3);
    EXPECT_TRUE(near(image_of(*d).local_scale(), {2, 2, 2}));
}

TEST_F(KindsTest, BorderHiddenWhileLookingSwitchesOnceEachWay) {
    border_template(false, true);
    engine::Transform& target = make_target("T", {0, 0, 10});
    DirectionIndicator* d = create(target, DirectionIndicatorType::Target);
    std::vector<bool> calls;
    // Subscribing after creation leaves the first show out of the record, so calls holds only the
    // later changes.
    d->ShowDirectionIndicator.subscribe([&](bool shown) { calls.push_back(shown); });
    // Running three frames in each state shows that the event is raised on the change and not on
    // every frame. The record would otherwise hold repeated values.
    step(3);
    EXPECT_FALSE(d->shown());
    target.set_position({100, 0, 10});
    step(3);
    EXPECT_TRUE(d->shown());
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
    // Off screen it is shown every frame, which cancels a destroy sequence.
    engine::Ref<DirectionIndicator> ref(d);
    d->DestroyIndicator();
    // Two seconds is well past the 0.5 second hide clip, so a destroy sequence that had not been
    // cancelled would have removed the indicator by now.
    step_seconds(2.0);
    EXPECT_TRUE(ref);
}

TEST_F(KindsTest, PointMarkerHidesOffScreenKeepsItsPlaceAndReturns) {
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Point);
    engine::Transform& target = make_target("T", {0, 0, 10});
    DirectionIndicator* d = create(target, DirectionIndicatorType::Point);
    // An arbitrary turn set by hand. It must still be there at the end, which shows that this kind
    // moves the image without turning it.
    image_of(*d).set_local_euler_angles({0, 0, 15});
    step();
    EXPECT_TRUE(d->shown());
    EXPECT_TRUE(near(image_of(*d).position(), {W / 2, H / 2, 10}));

    // A point behind the camera still projects to some screen position, so the marker must stop
    // following it and stay where it was last seen.
    target.set_position({0, 0, -10});
    step();
    EXPECT_FALSE(d->shown());
    EXPECT_TRUE(near(image_of(*d).position(), {W / 2, H / 2, 10}));

    // The target returns at a different place and depth, so the check cannot pass on the position
    // that was kept while it was hidden.
    target.set_position(at_screen(900, 200, 25));
    step();
    EXPECT_TRUE(d->shown());
    EXPECT_TRUE(near(image_of(*d).position(), {900, 200, 25}, 0.01f));
    EXPECT_TRUE(engine::approx(image_of(*d).local_rotation(), engine::Quat::euler(0, 0, 15)));
    EXPECT_EQ(animation_of(*d).current_clip(), "ShowDiractionIndicator");
}

TEST_F(KindsTest, PointMarkerFollowsAnInactiveTarget) {
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Point);
    engine::Transform& target = make_target("T", {0, 0, 10});
    DirectionIndicator* d = create(target, DirectionIndicatorType::Point);
    // An inactive object still exists and its transform can be read, so it is treated differently
    // from a destroyed one, whose indicators hide.
    target.object().set_active(false);
    target.set_position(at_screen(100, 100, 10));
    step();
    EXPECT_TRUE(d->shown());
    EXPECT_TRUE(near(image_of(*d).position(), {100, 100, 10}, 0.01f));
}

// The yaw is in degrees about the vertical axis. The points field is compared with pointing(), for
// which an unturned image points up.
struct CircleCase {
    const char* what;
    float camera_yaw;
    Vec3 target;
    Vec3 points;
};

// Only the horizontal bearing counts, taken relative to the camera's yaw. A target at bearing 90
// seen with yaw 90 gives 0 and points up, and one at bearing 0 gives -90 and points left. Height
// makes no difference, so the high and low targets straight ahead also point up.
TEST_F(KindsTest, Circle3DTurnsByTheTargetsBearingFromTheCamera) {
    auto& t = make_template<CircleDirectionIndicator>(DirectionIndicatorType::Target2D);
    t._dimensionTracking = CircleDirectionIndicator::Dimensions::_3D;
    const CircleCase cases[] = {
        {"due right: a quarter turn clockwise", 0, {10, 0, 0}, right},
        {"straight ahead", 0, {0, 0, 10}, up},
        {"straight ahead and high", 0, {0, 30, 10}, up},
        {"straight ahead and low", 0, {0, -8, 3}, up},
        {"due left and low", 0, {-10, -5, 0}, left},
        {"behind", 0, {0, 0, -10}, down},
        {"camera turned right, target ahead of it", 90, {10, 0, 0}, up},
        {"camera turned right, target to its left", 90, {0, 0, 10}, left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The yaw stays on the camera after a case ends, so each case sets it again, including
        // those that need 0.
        camera->transform().set_euler_angles({0, c.camera_yaw, 0});
        engine::Transform& target = make_target(c.what, c.target);
        DirectionIndicator* d = create(target, DirectionIndicatorType::Target2D);
        step();
        EXPECT_TRUE(near(pointing(image_of(*d)), c.points));
        // A circle indicator has no hidden side: it stays shown even for a target behind the
        // camera.
        EXPECT_TRUE(d->shown());
    }
}

// The direction is taken on the screen, from its centre to the projected target. Projection
// mirrors a point behind the camera, so the target at x -5 lands on the right and has to be turned
// back to the left.
TEST_F(KindsTest, Circle2DTurnsByTheProjectedDirection) {
    make_template<CircleDirectionIndicator>(DirectionIndicatorType::Target2D);
    // The yaw column is not applied in this loop. The camera keeps the fixture's pose, which is
    // why each row has 0.
    const CircleCase cases[] = {
        {"right on screen", 0, {5, 0, 10}, right},
        {"above, off screen", 0, {0, 50, 10}, up},
        {"behind and to the left (projects right)", 0, {-5, 0, -10}, left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Transform& target = make_target(c.what, c.target);
        DirectionIndicator* d = create(target, DirectionIndicatorType::Target2D);
        step();
        EXPECT_TRUE(near(pointing(image_of(*d)), c.points));
    }
}

// Border, circle and point indicators of a destroyed target hide on the next
// frame and stay, still kept by the register.
TEST_F(KindsTest, DestroyedTargetHidesItsIndicators) {
    border_template();
    make_template<CircleDirectionIndicator>(DirectionIndicatorType::Target2D);
    make_template<PointDirectionIndicator>(DirectionIndicatorType::Point);
    engine::Transform& target = make_target("T", {0, 0, 10});
    // Plain pointers are enough only because these indicators outlive their target. If they came
    // to be destroyed with it, the checks after the steps would read freed objects.
    std::vector<DirectionIndicator*> made;
    for (auto kind : {DirectionIndicatorType::Target, DirectionIndicatorType::Target2D,
                      DirectionIndicatorType::Point})
        made.push_back(create(target, kind));
    step();
    for (DirectionIndicator* d : made) EXPECT_TRUE(d->shown());
    target.object().destroy();
    step(2);
    for (DirectionIndicator* d : made) {
        EXPECT_FALSE(d->shown());
        EXPECT_EQ(d->TargetTransform(), nullptr);
        EXPECT_EQ(animation_of(*d).current_clip(), "HideDiractionIndicator");
    }
    // Hiding does not remove anything: all three images remain under the register, and the
    // destroyed target still counts as one entry.
    EXPECT_EQ(register_children(), 3);
    EXPECT_EQ(reg->target_count(), 1u);
    EXPECT_FALSE(logged_fault());
}

TEST_F(KindsTest, DamageAddsAShakerWithItsValuesOnceAndLaterOnesReuseIt) {
    auto& first = make_template<DamageDirectionIndicator>(DirectionIndicatorType::Damage);
    // Three seconds keeps the first indicator alive while the second is made one second later.
    first._timeToDestroy = 3;
    first._duration = 0.5f;
    first._magnitude = 0.2f;
    first.isShakeCamera = true;
    // The second template uses another slot and clearly different values, so a shaker that took
    // them over would show 2.0 and 1.0 in the final checks.
    auto& second = make_template<DamageDirectionIndicator>(DirectionIndicatorType::Damage2D);
    second._timeToDestroy = 3;
    second._duration = 2.0f;
    second._magnitude = 1.0f;
    second.isShakeCamera = true;
    create(make_target("A", {5, 0, 0}), DirectionIndicatorType::Damage);
    // No step comes before this, so the shaker has to be added during creation.
    auto* shaker = camera->get_component<CameraShaker>();
    ASSERT_NE(shaker, nullptr);
    EXPECT_FLOAT_EQ(shaker->duration(), 0.5f);
    EXPECT_FLOAT_EQ(shaker->magnitude(), 0.2f);
    // One second outlasts the first shake of 0.5 seconds. The shaking seen below must therefore
    // come from the second indicator starting the existing shaker again.
    step_seconds(1.0);
    create(make_target("B", {-5, 0, 0}), DirectionIndicatorType::Damage2D);
    EXPECT_TRUE(shaker->shaking());
    EXPECT_FLOAT_EQ(shaker->duration(), 0.5f);
    EXPECT_FLOAT_EQ(shaker->magnitude(), 0.2f);
}

TEST_F(KindsTest, DamageWithoutShakingLeavesTheCameraAlone) {
    auto& t = make_template<DamageDirectionIndicator>(DirectionIndicatorType::Damage);
    t._timeToDestroy = 1;
    // A duration on its own must not start a shake. Only isShakeCamera decides that, and it is
    // left unset here.
    t._duration = 0.5f;
    DirectionIndicator* d = create(make_target("A", {5, 0, 0}), DirectionIndicatorType::Damage);
    EXPECT_EQ(camera->get_component<CameraShaker>(), nullptr);
    // The countdown to destruction starts at creation and does not depend on the shake, so leaving
    // the shake out must not skip it.
    EXPECT_TRUE(d->sequence_running("DestroyProcess"));
}

class ShakerTest : public IndicatorTest {
protected:
    // Lets a test choose the exact frame length. Steps of 0.25 have no rounding in binary, so the
    // time left can reach exactly zero.
    void frame(float delta) { world->step_frame(delta); }
};

TEST_F(ShakerTest, RestoresTheCameraOnTheFrameTimeLeftIsExactlyZero) {
    engine::Transform& cam = camera->transform();
    cam.set_local_position({1, 2, 3});
    auto& shaker = camera->object().add_component<CameraShaker>();
    // Initialising also starts the first shake and records the camera's local position, so that
    // position must be set beforehand.
    shaker.InitCameraShaker(0.5f, 0.3f, &cam);
    frame(0.25f);
    EXPECT_TRUE(shaker.shaking());
    // The shaken position is measured from the recorded one and stays within the magnitude. The
    // small addition allows for float rounding.
    EXPECT_LE(engine::distance(cam.local_position(), {1, 2, 3}), 0.3f + 1e-6f);
    EXPECT_FLOAT_EQ(shaker.time_left(), 0.25f);
    frame(0.25f);
    EXPECT_TRUE(shaker.shaking());
    EXPECT_EQ(shaker.time_left(), 0.0f);
    frame(0.25f);
    EXPECT_FALSE(shaker.shaking());
    // The comparison is exact, so the recorded position has to be written back as it was.
    // Subtracting the last offset could leave a rounding error.
    EXPECT_EQ(cam.local_position(), (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(shaker.time_left(), 0.5f);
    frame(0.25f);
    EXPECT_EQ(cam.local_position(), (Vec3{1, 2, 3}));
}

TEST_F(ShakerTest, LaterShakesReturnToThePositionRecordedFirst) {
    engine::Transform& cam = camera->transform();
    cam.set_local_position({1, 2, 3});
    auto& shaker = camera->object().add_component<CameraShaker>();
    shaker.InitCameraShaker(0.1f, 0.5f, &cam);
    step_seconds(0.5);
    // Moving the camera between shakes does not change the recorded position, so the next shake
    // ends at (1, 2, 3) and this move is lost. Code that moves the camera's local position has to
    // reckon with that.
    cam.set_local_position({7, 7, 7});
    shaker.ShakeCamera();
    // A new shake starts with the full duration, because the time left was refilled when the
    // previous one ended.
    EXPECT_FLOAT_EQ(shaker.time_left(), 0.1f);
    step_seconds(0.5);
    EXPECT_FALSE(shaker.shaking());
    EXPECT_EQ(cam.local_position(), (Vec3{1, 2, 3}));
}

TEST_F(ShakerTest, ShakingBeforeInitialisationStopsWithOneFault) {
    auto& shaker = camera->object().add_component<CameraShaker>();
    shaker.ShakeCamera();
    // Three frames with a single message show that the shake stops at the first failure instead of
    // reporting it every frame.
    step(3);
    EXPECT_FALSE(shaker.shaking());
    EXPECT_EQ(logged_count("has no camera to shake"), 1u);
}

}  // namespace
}  // namespace indicator_tests
