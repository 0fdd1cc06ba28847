/*
 * Projects points between world and screen for one camera, and runs the render step over a world's
 * enabled cameras. Cameras enter and leave the world's list as they are enabled and disabled. The
 * step takes a depth-sorted snapshot of that list as ids, then looks each camera up again before
 * every callback. The projection maths goes through the effective_* getters, so unusable field
 * values never reach a matrix or a divide.
 */
#include "engine/render/camera.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "engine/console/console.h"
#include "engine/core/fault.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"

namespace engine {

// The strings are the keys used in scene data; renaming a member must not change them.
ENGINE_TYPE(Camera, "Camera") {
    t.field("field_of_view", &Camera::field_of_view);
    t.field("near", &Camera::near);
    t.field("far", &Camera::far);
    t.field("depth", &Camera::depth);
    t.field("background", &Camera::background);
    t.field("overlay", &Camera::overlay);
}

namespace {

// A point exactly in the camera's plane is taken as lying this far in front, so
// the divide stays finite.
constexpr float min_depth = 1e-6f;

// Keeps the sign, so points just behind the camera stay mirrored; exactly 0 becomes +1e-6.
float safe_depth(float z) {
    if (std::fabs(z) >= min_depth) return z;
    return z < 0.0f ? -min_depth : min_depth;
}

std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

// A missing width or height counts as one pixel, which keeps the divisions by size and the aspect
// ratio finite.
Vec2 screen_size() {
    const Screen& s = screen();
    return {float(s.width > 0 ? s.width : 1), float(s.height > 0 ? s.height : 1)};
}

void world_to_screen(Console& c, const Console::Args& args, std::string_view) {
    auto& cam = static_cast<Camera&>(c.component_at(args[0], "Camera"));
    Vec3 s = cam.world_to_screen_point(Console::vec3_arg("world-to-screen", args, 1));
    c.print("screen " + num(s.x) + " " + num(s.y) + " " + num(s.z));
}

}  // namespace

// Console: world-to-screen PATH X Y Z prints the screen point of a world point
// seen through the camera at PATH.
void install_camera_commands() {
    Console::add({"world-to-screen", "world-to-screen PATH X Y Z",
                  "print where the camera at PATH projects the world point (X, Y, Z) on screen", 4,
                  4, world_to_screen});
}

// --- Camera ---------------------------------------------------------------

float Camera::aspect() {
    Vec2 s = screen_size();
    return s.x / s.y;
}

// The finite test comes first because clamping cannot repair a NaN. The limits keep the half
// angle's tangent away from zero and from its pole at 90 degrees.
float Camera::effective_field_of_view() const {
    if (!std::isfinite(field_of_view)) return 60.0f;
    return clamp(field_of_view, 0.01f, 179.0f);
}

float Camera::effective_near() const {
    return std::isfinite(near) && near >= 1e-4f ? near : 1e-4f;
}

// Measured against the corrected near plane, so the two planes never coincide. With near 0.3 and
// far 0.2 the result is 1000.3.
float Camera::effective_far() const {
    float n = effective_near();
    return std::isfinite(far) && far > n * 1.0001f ? far : n + 1000.0f;
}

Mat4 Camera::view_matrix() const {
    return Mat4::look_at_view(transform().position(), transform().rotation());
}

Mat4 Camera::projection_matrix() const {
    return Mat4::perspective(effective_field_of_view(), aspect(), effective_near(),
                             effective_far());
}

Vec3 Camera::world_to_screen_point(Vec3 world) const {
    const Transform& t = transform();
    // For a unit rotation the conjugate is the inverse, so this takes the point into view space
    // without using the object's scale.
    Vec3 v = conjugate(t.rotation()) * (world - t.position());
    Vec2 size = screen_size();
    float f = 1.0f / std::tan(effective_field_of_view() * deg2rad * 0.5f);
    float z = safe_depth(v.z);
    float nx = v.x * f / (size.x / size.y) / z;
    float ny = v.y * f / z;
    // On an 800 by 600 screen with a 90 degree field of view, the view point (0, 1, 2) has f = 1
    // and ny = 0.5, which gives pixel (400, 450). The z returned is the true depth, not the one
    // adjusted for the divide.
    return {(nx + 1.0f) * 0.5f * size.x, (ny + 1.0f) * 0.5f * size.y, v.z};
}

Vec3 Camera::world_to_viewport_point(Vec3 world) const {
    Vec3 s = world_to_screen_point(world);
    Vec2 size = screen_size();
    return {s.x / size.x, s.y / size.y, s.z};
}

// Undoes the projection by multiplying with the depth, so no minimum depth is needed: (400, 450,
// 2) in the example above goes back to (0, 1, 2). Depth 0 gives the camera's own position.
Vec3 Camera::screen_to_view(Vec3 screen) const {
    Vec2 size = screen_size();
    float f = 1.0f / std::tan(effective_field_of_view() * deg2rad * 0.5f);
    float nx = screen.x / size.x * 2.0f - 1.0f;
    float ny = screen.y / size.y * 2.0f - 1.0f;
    return {nx * screen.z * (size.x / size.y) / f, ny * screen.z / f, screen.z};
}

Vec3 Camera::screen_to_world_point(Vec3 screen) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * screen_to_view(screen);
}

Ray Camera::screen_point_to_ray(Vec2 screen) const {
    const Transform& t = transform();
    // The eye is the origin of view space, so this one vector gives both the ray's start and its
    // direction. The effective near distance is above zero, so it can be normalised.
    Vec3 on_near = screen_to_view({screen.x, screen.y, effective_near()});
    Quat r = t.rotation();
    return {t.position() + r * on_near, normalized(r * on_near)};
}

void Camera::on_enabled() {
    // These tests mirror the limits in the effective_* getters; change them together. They run
    // only on enabling, so a bad value set later is corrected without a warning.
    bool bad_fov = !std::isfinite(field_of_view) || field_of_view < 0.01f || field_of_view > 179.0f;
    bool bad_planes =
        !std::isfinite(near) || near < 1e-4f || !std::isfinite(far) || far <= near * 1.0001f;
    if (bad_fov || bad_planes) {
        Log::warning("Camera on \"" + object().path() + "\": field_of_view " + num(field_of_view) +
                     ", near " + num(near) + ", far " + num(far) +
                     " are out of range; using field_of_view " + num(effective_field_of_view()) +
                     ", near " + num(effective_near()) + ", far " + num(effective_far()));
    }
    // A camera with bad values is still added, since the getters supply usable ones.
    world().service<Cameras>().add(*this);
}

void Camera::on_disabled() {
    world().service<Cameras>().remove(*this);
}

Camera* Camera::main() {
    if (!World::exists()) return nullptr;
    return World::current().service<Cameras>().main();
}

const std::vector<Camera*>& Camera::all() {
    // Gives callers a valid reference to an empty list when there is no world.
    static const std::vector<Camera*> none;
    if (!World::exists()) return none;
    return World::current().service<Cameras>().by_depth();
}

// --- Cameras --------------------------------------------------------------

Cameras::Cameras(World& world) : world_(world) {
    // The callback captures `this`, so the service must stay at one address while subscribed.
    hook_ = world_.render_hooks.subscribe([this] { render(); });
}

Cameras::~Cameras() = default;

void Cameras::add(Camera& camera) {
    // Adding a camera twice has no effect, so it cannot be rendered twice in a step.
    for (Camera* c : enabled_)
        if (c == &camera) return;
    enabled_.push_back(&camera);
}

void Cameras::remove(Camera& camera) {
    for (size_t i = 0; i < enabled_.size(); ++i)
        if (enabled_[i] == &camera) {
            // Erasing in place keeps the enabling order, which decides between equal depths.
            enabled_.erase(enabled_.begin() + std::ptrdiff_t(i));
            return;
        }
}

// Insertion sort by depth: stable, allocation-free, and there are only a few cameras.
void Cameras::sort_into(std::vector<Camera*>& out) const {
    out.clear();
    for (Camera* c : enabled_) {
        size_t i = out.size();
        out.push_back(c);
        // The strict comparison stops at equal depths, so the camera enabled earlier stays in
        // front. Depths 1, 0, 1 come out as 0, 1, 1 with the two 1s in their old order.
        while (i > 0 && out[i - 1]->depth > c->depth) {
            out[i] = out[i - 1];
            --i;
        }
        out[i] = c;
    }
}

// The returned list is also the render step's scratch space, so a later call or a render rewrites
// it.
const std::vector<Camera*>& Cameras::by_depth() {
    sort_into(sorted_);
    return sorted_;
}

Camera* Cameras::main() {
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    for (Camera* c : enabled_) {
        // Strict comparisons let the first enabled camera win a tie, matching the sorted order
        // without touching `sorted_`.
        if (!first || c->depth < first->depth) first = c;
        if (c->object().compare_tag(main_camera_tag) && (!tagged || c->depth < tagged->depth))
            tagged = c;
    }
    return tagged ? tagged : first;
}

namespace {

// A broadcast subscriber is game code: a fault ends that broadcast for this
// camera with a fault line, and the frame goes on.
template <typename F>
void guarded_broadcast(const char* what, Camera& camera, F&& f) {
    // Only Fault is caught; any other exception leaves the render step.
    try {
        f();
    } catch (const Fault& e) {
        Log::fault(std::string("Fault in ") + what + " for camera \"" + camera.object().path() +
                   "\": " + e.what());
    }
}

// The cast holds because the ids passed in were taken from cameras. A deleted, disabled or
// inactive camera gives null.
Camera* live_camera(ObjectId id) {
    auto* c = static_cast<Camera*>(Object::find(id));
    return c && c->active_and_enabled() ? c : nullptr;
}

}  // namespace

void Cameras::render() {
    // A callback that renders again (it should not) finds the step already running.
    if (rendering_) return;
    // Clears the flag on every way out, including an exception; otherwise rendering would stay
    // blocked for good.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(rendering_);
    sort_into(sorted_);
    // The snapshot is separate from `sorted_` because a callback may call by_depth(), which
    // rewrites that list. Cameras enabled from here on are not in it.
    pass_.clear();
    for (Camera* c : sorted_) pass_.push_back(c->id());
    // Ids, not pointers: a callback may disable or even delete a camera.
    for (size_t i = 0; i < pass_.size(); ++i) {
        Camera* c = live_camera(pass_[i]);
        if (!c) continue;
        guarded_broadcast("camera pre-cull", *c, [&] { pre_cull(*c); });
        // Looked up again because the callbacks just run may have disabled or deleted this very
        // camera.
        if (!(c = live_camera(pass_[i]))) continue;
        guarded_broadcast("begin camera rendering", *c, [&] { begin_camera_rendering(*c); });
        if (!(c = live_camera(pass_[i]))) continue;
        // An empty std::function throws when called, hence the test.
        if (draw) guarded_broadcast("camera drawing", *c, [&] { draw(*c); });
    }
}

}  // namespace engine
