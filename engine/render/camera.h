#pragma once
// Cameras: a perspective view from a scene object's transform onto the screen,
// and the per-world list of enabled cameras that the render step walks.
//
// Conventions: the camera looks along its transform's forward (+z) with its up
// (+y) at the top of the screen. Screen points are pixels from the bottom-left
// corner of engine::screen() (x right, y up) and carry z, the distance in front
// of the camera in world units along its forward axis (negative behind it).
// A point behind the camera goes through the same perspective divide, so its x
// and y come out mirrored through the screen centre. The camera's scale is ignored.
//
// Scene data: {"type": "Camera", "fields": {"field_of_view": 60, "near": 0.3,
//              "far": 1000, "depth": 0, "background": [r, g, b, a]}}
#include <functional>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/math/color.h"
#include "engine/core/math/mat4.h"
#include "engine/core/math/vec.h"
#include "engine/render/ray.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace engine {

inline constexpr std::string_view main_camera_tag = "MainCamera";

class Camera : public Component {
public:
    float field_of_view = 60;  // vertical, degrees
    float near = 0.3f;
    float far = 1000;
    float depth = 0;  // draw order: lower depths render first
    Color background{0.19f, 0.3f, 0.47f, 1};
    // A camera clears to its sky (or background) and draws the whole view; an
    // overlay camera draws over what the cameras before it drew.
    bool overlay = false;

    // World point -> screen pixels (bottom-left origin), z = distance in front.
    Vec3 world_to_screen_point(Vec3 world) const;
    // Screen pixels with z = distance in front -> world point (inverse of the above).
    Vec3 screen_to_world_point(Vec3 screen) const;
    // World point -> viewport (0..1 across the screen), z = distance in front.
    Vec3 world_to_viewport_point(Vec3 world) const;
    // The ray from the near plane through a screen point, away from the camera.
    Ray screen_point_to_ray(Vec2 screen) const;

    // World -> view (camera at the origin looking along +z; rigid, no scale).
    Mat4 view_matrix() const;
    // View -> clip, from the field of view, the screen's aspect and near/far.
    Mat4 projection_matrix() const;
    // Screen width / height.
    static float aspect();

    // The values the maths uses: field of view clamped to [0.01, 179] (60 when not a
    // number), near at least 1e-4, far beyond near (near + 1000 when it is not). A
    // camera enabled with values outside these logs one warning.
    float effective_field_of_view() const;
    float effective_near() const;
    float effective_far() const;

    // The first enabled camera on an object tagged "MainCamera", else the first
    // enabled camera (both in depth order); nullptr when none is enabled.
    static Camera* main();
    // Every enabled camera of the current world in depth order (equal depths in
    // the order they were enabled).
    static const std::vector<Camera*>& all();

    void on_enabled() override;
    void on_disabled() override;

private:
    // The view-space point (x, y, depth) of a screen point.
    Vec3 screen_to_view(Vec3 screen) const;
};

// The enabled cameras of one world and the render step (frame step 9).
//
// Each frame, for every camera enabled at the start of the step, in depth order
// (lower depth first; equal depths in the order the cameras were enabled):
//   1. pre_cull(camera)
//   2. begin_camera_rendering(camera)
//   3. draw(camera) when a draw callback is set (the window frontend; headless
//      runs draw nothing)
// all three for one camera before the next camera starts. A camera disabled by
// a callback of an earlier camera is skipped; one enabled during the step waits
// for the next frame. A fault raised by a subscriber ends that broadcast for that
// camera with a fault line, and the step goes on.
class Cameras : public WorldService {
public:
    explicit Cameras(World& world);
    ~Cameras() override;

    CallbackList<Camera&> pre_cull;
    CallbackList<Camera&> begin_camera_rendering;
    std::function<void(Camera&)> draw;

    // Enabled cameras in depth order (see above); valid until the next call.
    const std::vector<Camera*>& by_depth();
    Camera* main();
    size_t count() const { return enabled_.size(); }

    // The render step (subscribed to the world's render hooks).
    void render();

    // Camera on_enabled / on_disabled.
    void add(Camera& camera);
    void remove(Camera& camera);

private:
    void sort_into(std::vector<Camera*>& out) const;
    World& world_;
    CallbackList<>::Id hook_ = 0;
    std::vector<Camera*> enabled_;  // in enabling order
    std::vector<Camera*> sorted_;   // by_depth()'s result
    std::vector<ObjectId> pass_;    // the cameras of the running render step
    bool rendering_ = false;
};

}  // namespace engine
