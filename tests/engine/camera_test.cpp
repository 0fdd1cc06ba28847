/*
 * Tests how a camera maps points between world, viewport and screen, and how the Cameras service
 * takes the enabled cameras through each frame. Screen points are in pixels from the bottom left
 * with y upwards, and their z is the distance along the camera's forward axis. Projection tests
 * compare against values worked by hand, while frame tests subscribe to the broadcasts and record
 * the names in call order. The screen size is global, so the fixture sets it and puts it back.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "support/fixture.h"

namespace {

using engine::Camera;
using engine::Cameras;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// Worlds with a 1280 x 720 screen (restored afterwards).
class CameraTest : public engine::testing::WorldTest {
protected:
    // The old size is saved in the initialiser, before the body overwrites it; the destructor
    // depends on that order.
    CameraTest() : saved_(engine::screen()) { engine::screen() = {1280, 720}; }
    ~CameraTest() override { engine::screen() = saved_; }

    Camera& add_camera(const std::string& name, float depth = 0, Vec3 position = {},
                       Vec3 euler = {}) {
        engine::SceneObject& o = world->create_object(name);
        o.transform().set_position(position);
        o.transform().set_euler_angles(euler);
        Camera& c = o.add_component<Camera>();
        // Depth is written after the component has been added, so the service must sort by the
        // current value and not by the one it saw when the camera joined.
        c.depth = depth;
        return c;
    }

    engine::Screen saved_;
};

// Half of the default 60 degree vertical field of view. At distance 10 the visible half height is
// 10 * tan30, about 5.77.
const float tan30 = std::tan(30.0f * engine::deg2rad);
// The half width is the half height times this ratio of about 1.78.
const float aspect = 1280.0f / 720.0f;

struct ProjectionCase {
    const char* what;
    Vec3 camera_position;
    Vec3 camera_euler;
    Vec3 world;
    // x and y are pixels, while z is a distance in world units and is negative behind the camera.
    Vec3 screen;
};

TEST_F(CameraTest, ProjectsWorldPointsToScreenPixels) {
    // Dividing by depth gives -1 to 1 across the view, which is then scaled to pixels. For
    // "quarter way up", 5 * tan30 over 10 * tan30 is 0.5, and (0.5 + 1) / 2 * 720 = 540.
    const ProjectionCase cases[] = {
        {"centre of view", {}, {}, {0, 0, 10}, {640, 360, 10}},
        {"top edge of the field of view", {}, {}, {0, 10 * tan30, 10}, {640, 720, 10}},
        {"bottom edge", {}, {}, {0, -4 * tan30, 4}, {640, 0, 4}},
        {"right edge (horizontal half angle from the aspect)",
         {},
         {},
         {10 * tan30 * aspect, 0, 10},
         {1280, 360, 10}},
        {"left edge", {}, {}, {-2 * tan30 * aspect, 0, 2}, {0, 360, 2}},
        {"quarter way up", {}, {}, {0, 5 * tan30, 10}, {640, 540, 10}},
        // Behind: the same divide, so x and y mirror through the centre.
        {"behind the camera, up and right",
         {},
         {},
         {10 * tan30 * aspect, 10 * tan30, -10},
         {0, 0, -10}},
        {"straight behind", {}, {}, {0, 0, -3}, {640, 360, -3}},
        // Yaw 90: forward is +x, right is -z.
        {"turned camera, centre", {5, 0, 0}, {0, 90, 0}, {15, 0, 0}, {640, 360, 10}},
        {"turned camera, right edge",
         {5, 0, 0},
         {0, 90, 0},
         {15, 0, -10 * tan30 * aspect},
         {1280, 360, 10}},
        {"raised camera pitched down 90", {0, 10, 0}, {90, 0, 0}, {0, 0, 0}, {640, 360, 10}},
    };
    for (const auto& c : cases) {
        Camera& cam = add_camera(c.what, 0, c.camera_position, c.camera_euler);
        Vec3 s = cam.world_to_screen_point(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 0.01f) << c.what;
        EXPECT_NEAR(s.y, c.screen.y, 0.01f) << c.what;
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f) << c.what;
        // Viewport coordinates are the same point as a fraction of the screen, 0 to 1 across the
        // visible area, so they must match the pixels divided by the size.
        Vec3 v = cam.world_to_viewport_point(c.world);
        EXPECT_NEAR(v.x, c.screen.x / 1280.0f, 1e-5f) << c.what;
        EXPECT_NEAR(v.y, c.screen.y / 720.0f, 1e-5f) << c.what;
        cam.object().destroy();
    }
}

TEST_F(CameraTest, ScreenSizeAndFieldOfViewComeFromTheirSources) {
    Camera& cam = add_camera("Cam");
    cam.field_of_view = 90;  // tan 45 = 1
    // The size changes after the camera was made, so it has to be read on each call. With a
    // tangent of 1 and a square screen, a point with x = y = z lands on the top right corner.
    engine::screen() = {800, 800};
    Vec3 s = cam.world_to_screen_point({3, 3, 3});
    EXPECT_NEAR(s.x, 800, 0.01f);
    EXPECT_NEAR(s.y, 800, 0.01f);
}

TEST_F(CameraTest, ScreenPointsMapBackToTheWorld) {
    Camera& cam = add_camera("Cam", 0, {1, 2, 3}, {10, 30, 5});
    // The z from the forward projection is what makes the way back possible. The point (3, 8, -2)
    // lies behind this camera, so a negative depth must survive the round trip too.
    const Vec3 points[] = {{1, 2, 13}, {-4, 0.5f, 7}, {3, 8, -2}, {6, 1, 20}};
    for (Vec3 p : points) {
        Vec3 back = cam.screen_to_world_point(cam.world_to_screen_point(p));
        EXPECT_TRUE(engine::approx(back, p, 1e-3f)) << p.x << "," << p.y << "," << p.z;
    }
}

TEST_F(CameraTest, ScreenPointRayStartsOnTheNearPlaneAndProjectsBackToItsPixel) {
    Camera& cam = add_camera("Cam", 0, {0, 1.5f, -4}, {-15, 40, 0});
    const Vec2 pixels[] = {{640, 360}, {0, 0}, {1280, 720}, {100, 650}, {1000.5f, 20.25f}};
    for (Vec2 px : pixels) {
        engine::Ray ray = cam.screen_point_to_ray(px);
        EXPECT_NEAR(engine::length(ray.direction), 1.0f, 1e-5f);
        Vec3 at_origin = cam.world_to_screen_point(ray.origin);
        // The ray begins at the near distance and not at the camera's position, so distances along
        // it are counted from the near plane.
        EXPECT_NEAR(at_origin.z, cam.near, 1e-4f);
        // Every point on the ray must fall on the same pixel. The pixel tolerance is wider than
        // elsewhere to allow for rounding at long distances.
        for (float d : {0.0f, 1.0f, 25.0f, 400.0f}) {
            Vec3 s = cam.world_to_screen_point(ray.point(d));
            EXPECT_NEAR(s.x, px.x, 0.05f) << d;
            EXPECT_NEAR(s.y, px.y, 0.05f) << d;
            EXPECT_GE(s.z, cam.near - 1e-4f);
        }
    }
    // The centre ray runs along the camera's forward axis.
    engine::Ray centre = cam.screen_point_to_ray({640, 360});
    EXPECT_TRUE(engine::approx(centre.direction, cam.transform().forward(), 1e-5f));
}

TEST_F(CameraTest, MatricesAgreeWithTheProjection) {
    Camera& cam = add_camera("Cam", 0, {2, -1, 5}, {20, -70, 10});
    Vec3 p{-3, 4, 1};
    engine::Vec4 clip =
        cam.projection_matrix() * (cam.view_matrix() * engine::Vec4{p.x, p.y, p.z, 1});
    Vec3 s = cam.world_to_screen_point(p);
    // Clip coordinates divided by w run from -1 to 1; adding 1 and halving gives the viewport
    // fraction. w itself equals the depth, as the last check shows.
    EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * 1280, s.x, 0.01f);
    EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * 720, s.y, 0.01f);
    EXPECT_NEAR(clip.w, s.z, 1e-4f);
}

TEST_F(CameraTest, CamerasBroadcastInDepthOrderEachFrame) {
    // Made in the order A, B, C; depths put B first and keep A before C (equal depth).
    add_camera("A", 1);
    add_camera("B", -1);
    add_camera("C", 1);
    auto& cams = world->service<Cameras>();
    // All three callbacks write to one list, so it shows how they interleave: a camera completes
    // its pre-cull, begin and draw before the next one starts.
    std::vector<std::string> calls;
    cams.pre_cull.subscribe([&](Camera& c) { calls.push_back("pre-cull " + c.name()); });
    cams.begin_camera_rendering.subscribe([&](Camera& c) { calls.push_back("begin " + c.name()); });
    cams.draw = [&](Camera& c) { calls.push_back("draw " + c.name()); };
    step();
    const std::vector<std::string> expected = {"pre-cull B", "begin B", "draw B",
                                               "pre-cull A", "begin A", "draw A",
                                               "pre-cull C", "begin C", "draw C"};
    EXPECT_EQ(calls, expected);
    calls.clear();
    // The second frame must repeat the first exactly, with no camera added twice and no change
    // between the two of equal depth.
    step();
    EXPECT_EQ(calls, expected);
    ASSERT_EQ(Camera::all().size(), 3u);
    EXPECT_EQ(Camera::all()[0]->name(), "B");
}

TEST_F(CameraTest, DisabledCamerasAndCamerasOnInactiveObjectsAreLeftOut) {
    Camera& a = add_camera("A", 0);
    Camera& b = add_camera("B", 1);
    Camera& c = add_camera("C", 2);
    // A camera drops out when its component is disabled or when its object is inactive; either is
    // enough, so one of each is tried.
    b.set_enabled(false);
    c.object().set_active(false);
    std::vector<std::string> seen;
    world->service<Cameras>().pre_cull.subscribe([&](Camera& cam) { seen.push_back(cam.name()); });
    step();
    EXPECT_EQ(seen, std::vector<std::string>{"A"});
    // Camera::all() lists just the cameras that take part in rendering, not every one that exists.
    EXPECT_EQ(Camera::all().size(), 1u);

    seen.clear();
    b.set_enabled(true);
    c.object().set_active(true);
    a.object().destroy();
    step();  // A goes in this frame's destruction step, before the render step
    EXPECT_EQ(seen, (std::vector<std::string>{"B", "C"}));
}

TEST_F(CameraTest, ACameraDisabledByAnEarlierCamerasBroadcastIsSkipped) {
    add_camera("First", 0);
    Camera& second = add_camera("Second", 1);
    auto& cams = world->service<Cameras>();
    std::vector<std::string> seen;
    cams.pre_cull.subscribe([&](Camera& c) {
        seen.push_back(c.name());
        // This happens while the frame's pass is already under way, so each camera has to be
        // checked again when its turn comes and not only when the pass begins.
        if (c.name() == "First") second.set_enabled(false);
    });
    step();
    EXPECT_EQ(seen, std::vector<std::string>{"First"});
}

TEST_F(CameraTest, AFaultInABroadcastIsLoggedAndTheFrameGoesOn) {
    add_camera("First", 0);
    add_camera("Second", 1);
    auto& cams = world->service<Cameras>();
    std::vector<std::string> seen;
    cams.pre_cull.subscribe([&](Camera& c) {
        // The fault ends this subscriber's call only. First still reaches begin_camera_rendering,
        // and Second still has its turn.
        if (c.name() == "First") engine::fault("missing listener target");
    });
    cams.begin_camera_rendering.subscribe([&](Camera& c) { seen.push_back(c.name()); });
    step();
    EXPECT_TRUE(logged("missing listener target"));
    EXPECT_EQ(seen, (std::vector<std::string>{"First", "Second"}));
}

// Walks the selection rules in order on one growing set of cameras, so each check depends on the
// changes made before it. With no cameras at all the result is null, which callers have to handle.
TEST_F(CameraTest, MainCameraPrefersTheTaggedCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& plain = add_camera("Plain", 0);
    Camera& deep = add_camera("Deep", -5);
    EXPECT_EQ(Camera::main(), &deep) << "untagged: the first in depth order";
    Camera& tagged = add_camera("Tagged", 10);
    tagged.object().set_tag("MainCamera");
    EXPECT_EQ(Camera::main(), &tagged) << "a tagged camera wins whatever its depth";
    tagged.set_enabled(false);
    EXPECT_EQ(Camera::main(), &deep) << "a disabled tagged camera does not count";
    // Both the tagged camera and the lowest depth are now out, so the choice falls to the
    // remaining camera at depth 0.
    deep.object().set_active(false);
    EXPECT_EQ(Camera::main(), &plain);
}

TEST_F(CameraTest, CamerasComeFromSceneData) {
    load_text(R"({"objects": [
        {"name": "Player", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "fields": {"field_of_view": 40, "near": 0.1,
                          "far": 500, "depth": 2, "background": [0, 0, 0, 1]}}]},
        {"name": "Fly", "active": false, "components": [{"type": "Camera"}]}]})");
    Camera& cam = component<Camera>("Player");
    EXPECT_EQ(cam.field_of_view, 40);
    EXPECT_FLOAT_EQ(cam.near, 0.1f);
    EXPECT_EQ(cam.far, 500);
    EXPECT_EQ(cam.depth, 2);
    EXPECT_EQ(Camera::main(), &cam);
    // The inactive Fly camera is loaded but not counted until it is switched on.
    EXPECT_EQ(Camera::all().size(), 1u);
    // The fly-over camera switched on joins the render step.
    object("Fly").set_active(true);
    EXPECT_EQ(Camera::all().size(), 2u);
    // Fly sets no depth and sorts by the default 0, ahead of Player at 2, although it joined
    // later.
    EXPECT_EQ(Camera::all()[0]->name(), "Fly");
}

TEST_F(CameraTest, OutOfRangeSettingsWarnAndProjectFinitely) {
    engine::SceneObject& o = world->create_object("Odd");
    // The object is switched off first so that the bad settings are in place before the camera
    // becomes active; the warning is looked for after that.
    o.set_active(false);
    Camera& cam = o.add_component<Camera>();
    // A zero angle has a tangent of 0, which a plain projection would divide by, giving infinite
    // coordinates.
    cam.field_of_view = 0;
    cam.near = -1;
    cam.far = -5;
    o.set_active(true);
    EXPECT_TRUE(logged("out of range"));
    Vec3 s = cam.world_to_screen_point({1, 1, 1});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    // A point in the camera's plane still gives finite numbers.
    Vec3 flat = cam.world_to_screen_point({1, 0, 0});
    EXPECT_TRUE(std::isfinite(flat.x) && std::isfinite(flat.y));
    EXPECT_EQ(flat.z, 0);
}

}  // namespace
