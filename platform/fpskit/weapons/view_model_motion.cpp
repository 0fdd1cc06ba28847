/*
 * Poses a view model each late frame from its rest pose. on_created records that pose before an
 * offset has been applied, on_enabled restarts the raise, and on_late_frame updates the kick;
 * apply then gathers raise, reload, kick and aim into one pose. The pose is set afresh from rest
 * each time, so offsets do not pile up.
 */
#include "platform/fpskit/weapons/view_model_motion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/mathf.h"
#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace fpskit {
ENGINE_TYPE(fpskit::ViewModelMotion, "ViewModelMotion") {
    using M = fpskit::ViewModelMotion;
    t.field("weapon", &M::weapon);
    t.field("raise_time", &M::raise_time);
    t.field("kick_recovery", &M::kick_recovery);
}
}  // namespace fpskit

namespace fpskit {

namespace {

// Eases in and out with no slope at either end: 0.25 gives 0.156 and 0.5 gives 0.5. Clamping lets
// callers pass times before or past the motion.
float smooth(float t) {
    t = engine::clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

ViewModelOffset view_model_offset(float raised, float reload, float kick) {
    ViewModelOffset o;
    // Down and nose down while it is not yet in hand.
    float down = 1.0f - smooth(raised);
    o.position += engine::Vec3{0.02f, -0.2f, -0.06f} * down;
    o.euler += engine::Vec3{40.0f, -8.0f, 6.0f} * down;
    if (reload >= 0.0f && reload <= 1.0f) {
        // In over the first fifth, out over the last; the magazine seats at 0.6.
        float held = smooth(reload / 0.2f) * (1.0f - smooth((reload - 0.8f) / 0.2f));
        // A triangle around 0.6, zero outside 0.54 to 0.66: a progress of 0.57 gives half the
        // jolt.
        float jolt = std::max(0.0f, 1.0f - std::fabs(reload - 0.6f) / 0.06f);
        o.position += engine::Vec3{-0.03f, -0.06f - 0.015f * jolt, -0.02f} * held;
        o.euler += engine::Vec3{12.0f + 4.0f * jolt, -14.0f, 28.0f} * held;
    }
    kick = engine::clamp01(kick);
    o.position += engine::Vec3{0.0f, 0.004f, -0.035f} * kick;
    o.euler += engine::Vec3{-4.0f, 0.0f, 0.0f} * kick;
    return o;
}

void ViewModelMotion::on_created() {
    engine::Transform& t = transform();
    rest_position_ = t.local_position();
    rest_rotation_ = t.local_rotation();
    rest_taken_ = true;
}

void ViewModelMotion::on_enabled() {
    raise_start_ = world().time.time;
    kick_ = 0;
    // Shots fired before this moment must not kick the model as it comes up.
    if (Weapon* w = weapon.get()) shots_seen_ = w->shots_fired();
    apply();
}

void ViewModelMotion::on_disabled() {
    // Put away: back to the pose in hand, so the next raise starts from it.
    if (!rest_taken_) return;
    offset_ = {};
    transform().set_local_position(rest_position_);
    transform().set_local_rotation(rest_rotation_);
}

void ViewModelMotion::on_late_frame() {
    if (Weapon* w = weapon.get()) {
        int shots = w->shots_fired();
        if (shots != shots_seen_) {
            shots_seen_ = shots;
            // Set, not added to, so quick fire restarts the kick and never exceeds a full one.
            kick_ = 1.0f;
        }
    }
    // The decay already applies in the frame of the shot: at 60 frames a second and a recovery of
    // 14, the first pose shows about 0.79 of the kick.
    kick_ *= std::exp(-std::max(0.0f, kick_recovery) * world().time.delta);
    apply();
}

void ViewModelMotion::apply() {
    if (!rest_taken_) return;
    float raised = raise_time > 0 ? float(world().time.time - raise_start_) / raise_time : 1.0f;
    // A negative progress lies outside 0 to 1, which view_model_offset takes as no reload.
    float reload = -1.0f;
    if (Weapon* w = weapon.get(); w && w->reloading()) reload = w->reload_progress();
    offset_ = view_model_offset(raised, reload, kick_);
    engine::Vec3 base = rest_position_;
    engine::Quat turn = rest_rotation_;
    if (Weapon* w = weapon.get(); w && w->aim_amount() > 0) {
        float a = smooth(w->aim_amount());
        // Aiming moves the base pose itself, and the offset is added afterwards, so kick still
        // shows at the sights.
        base = engine::lerp(rest_position_, w->aim_position, a);
        turn = engine::slerp(rest_rotation_, engine::Quat::euler(w->aim_rotation), a);
    }
    transform().set_local_position(base + offset_.position);
    // Multiplied on the right, the offset turns the model about its own axes, while the position
    // offset above is along the parent's.
    transform().set_local_rotation(turn * engine::Quat::euler(offset_.euler));
}

}  // namespace fpskit
