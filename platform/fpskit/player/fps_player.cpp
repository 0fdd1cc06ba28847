// FpsPlayer: lifecycle, view, hits, death and the fade-and-reload. The
// movement and the eye are in player_movement.cpp.
#include "platform/fpskit/player/fps_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math/mathf.h"
#include "engine/data/registry.h"
#include "engine/data/scenes.h"
#include "engine/ui/canvas_group.h"
#include "platform/fpskit/core/kit_hooks.h"
#include "platform/fpskit/core/kit_sound.h"
#include "platform/fpskit/core/slow_motion.h"
#include "platform/input/input.h"
#include "platform/options/options.h"

namespace fpskit {
ENGINE_TYPE(fpskit::FpsPlayer, "FpsPlayer") {
    using P = fpskit::FpsPlayer;
    t.field("side", &P::side);
    t.field("camera", &P::camera);
    t.field("walk_speed", &P::walk_speed);
    t.field("sprint_speed", &P::sprint_speed);
    t.field("crouch_speed", &P::crouch_speed);
    t.field("ground_acceleration", &P::ground_acceleration);
    t.field("ground_friction", &P::ground_friction);
    t.field("air_acceleration", &P::air_acceleration);
    t.field("gravity", &P::gravity);
    t.field("jump_height", &P::jump_height);
    t.field("stand_height", &P::stand_height);
    t.field("crouch_height", &P::crouch_height);
    t.field("stand_eye_height", &P::stand_eye_height);
    t.field("crouch_eye_height", &P::crouch_eye_height);
    t.field("crouch_transition", &P::crouch_transition);
    t.field("head_bob", &P::head_bob);
    t.field("bob_amount", &P::bob_amount);
    t.field("stride", &P::stride);
    t.field("max_pitch", &P::max_pitch);
    t.field("hit_points", &P::hit_points);
    t.field("max_hit_points", &P::max_hit_points);
    t.field("damage_flash", &P::damage_flash);
    t.field("flash_peak", &P::flash_peak);
    t.field("flash_per_damage", &P::flash_per_damage);
    t.field("flash_fade", &P::flash_fade);
    t.field("hurt_direction_event", &P::hurt_direction_event);
    t.field("damage_indicator_type", &P::damage_indicator_type);
    t.field("damage_indicator_operation", &P::damage_indicator_operation);
    t.field("fade", &P::fade);
    t.field("fade_time", &P::fade_time);
    t.field("cursor_free_panels", &P::cursor_free_panels);
    t.operation("restart", &P::restart);
    // begin_fade starts the sequence by this name, so the two strings must stay the same.
    t.sequence("fade_and_reload", &P::fade_and_reload);
}
}  // namespace fpskit

namespace fpskit {

using platform::input::Input;

void FpsPlayer::on_created() {
    controller_ = get_component<engine::CharacterController>();
    input_ = get_component<FpsInput>();
    // A camera set in the scene data wins; the child named PlayerCamera is only the fallback.
    if (!camera) camera = transform().find("PlayerCamera");
    if (engine::Transform* eye = camera.get()) eye_camera_ = eye->get_component<engine::Camera>();
    // A failed lookup is only logged: hits still count, without the indicator.
    if (!indicator_.resolve(damage_indicator_type, damage_indicator_operation))
        engine::Log::warning("FpsPlayer on \"" + object().path() + "\": no operation \"" +
                             damage_indicator_operation + "\" of a type \"" +
                             damage_indicator_type +
                             "\": hits do not point the damage indicator at the shooter");
    eye_height_ = stand_eye_height;
    overlaps_.reserve(16);
}

void FpsPlayer::on_before_first_frame() {
    // Play begins at normal speed, whatever scale was left behind.
    world().time.time_scale = 1.0f;
    if (engine::Transform* eye = camera.get()) {
        applied_eye_ = eye->local_position().y;
        float p = eye->local_euler_angles().x;  // [0, 360), down positive
        // Turns the down-positive angle into an up-positive pitch: 350 becomes 10 (up) and 20
        // becomes -20 (down), so the first look continues from the authored view.
        pitch_ = std::clamp(p > 180 ? 360 - p : -p, -max_pitch, max_pitch);
    }
}

FpsInput& FpsPlayer::input() const { return input_.require(); }

bool FpsPlayer::grounded() const {
    engine::CharacterController* cc = controller_.get();
    return cc && cc->grounded();
}

// Scales with the eye height, so the point sinks when the eye does: 1.12 m up for an eye at 1.6 m.
engine::Vec3 FpsPlayer::aim_point() const {
    return transform().position() + engine::Vec3{0, eye_height_ * 0.7f, 0};
}

engine::Vec3 FpsPlayer::head_point() const {
    return transform().position() + engine::Vec3{0, eye_height_, 0};
}

void FpsPlayer::on_frame() {
    engine::World& w = world();
    float dt = w.time.delta;
    bool playing = !dead_ && !fading_ && w.time.time_scale > 0 && !panel_up();
    // Writes the cursor state only when it changes, so a setting made elsewhere is not overwritten
    // every frame.
    if (playing != locked_) {
        locked_ = playing;
        Input& in = Input::instance();
        in.cursor_locked = playing;
        in.cursor_visible = !playing;
    }
    // Uses unscaled time, so the flash still fades while the game is paused or slowed.
    show_damage_flash(w.time.unscaled_delta);
    if (engine::Camera* cam = eye_camera_.get()) {
        float view = input_ ? input_->aim.view : 1.0f;  // narrower at the sights
        // Read from the options every frame, so a changed setting applies at once.
        cam->field_of_view = platform::options::number(platform::options::Id::FieldOfView) * view;
    }
    if (!input_) return;
    const InputState& in = input_->current();
    if (dead_ || fading_) {
        // A dead or fading player is still moved, but with an empty InputState, so held keys have
        // no effect.
        move(InputState{}, dt);
        place_eye(dt, 0);
        return;
    }
    // At time scale zero the view stays put, though move still runs.
    if (w.time.time_scale > 0) look(in);
    move(in, dt);
}

bool FpsPlayer::panel_up() const {
    // A panel counts only when its parents are active too; empty references are skipped.
    for (const auto& panel : cursor_free_panels)
        if (engine::SceneObject* o = panel.get(); o && o->active_in_hierarchy()) return true;
    return false;
}

// Stricter than the test in on_frame: the player's eye must also be the view on screen, so another
// full camera drawn over it takes control away.
bool FpsPlayer::in_control() const {
    if (dead_ || fading_ || world().time.time_scale <= 0 || panel_up()) return false;
    const engine::Camera* eye = eye_camera_.get();
    // Without an eye camera there is nothing to compare, so the state checks above decide.
    if (!eye) return true;
    const engine::Camera* view = nullptr;  // the last full camera drawn
    for (const engine::Camera* c : engine::Camera::all())
        if (!c->overlay) view = c;
    return !view || view == eye;
}

void FpsPlayer::on_disabled() {
    Damageable::on_disabled();
    // Frees the cursor only if this player holds it, as on_frame no longer runs to do so.
    if (locked_) {
        locked_ = false;
        Input& in = Input::instance();
        in.cursor_locked = false;
        in.cursor_visible = true;
    }
}

// --- view --------------------------------------------------------------------

void FpsPlayer::look(const InputState& in) {
    if (in.look.x == 0 && in.look.y == 0) return;
    // Yaw is read back from the body, but pitch comes from pitch_, which is signed and does not
    // wrap at 360 as the camera's angle does.
    set_view(transform().euler_angles().y + in.look.x, pitch_ + in.look.y);
}

// Yaw turns the whole body and pitch only the camera, so the body stays upright.
void FpsPlayer::set_view(float yaw, float pitch) {
    transform().set_rotation(engine::Quat::euler(0, yaw, 0));
    pitch_ = std::clamp(pitch, -max_pitch, max_pitch);
    // Negated because the camera's angle is positive downward while pitch_ is positive upward.
    if (engine::Transform* eye = camera.get()) eye->set_local_euler_angles({-pitch_, 0, 0});
}

// Works from the camera's position, or the head point without one. A target 3 m along +x and 3 m
// above the eye gives yaw 90 and pitch 45, before set_view clamps the pitch.
void FpsPlayer::face(engine::Vec3 target) {
    engine::Vec3 from = camera ? camera->position() : head_point();
    engine::Vec3 d = target - from;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // Straight above or below, no direction is defined, so the yaw is kept. A target exactly at
    // the eye keeps the pitch as well.
    float yaw = flat > 1e-5f ? std::atan2(d.x, d.z) * engine::rad2deg : transform().euler_angles().y;
    float pitch = (flat > 1e-5f || d.y != 0) ? std::atan2(d.y, flat) * engine::rad2deg : pitch_;
    set_view(yaw, pitch);
}

// --- hits and death --------------------------------------------------------------

void FpsPlayer::take_hit(const Hit& hit) {
    // Hits after death or during a restart's fade are ignored, so die runs once and a restart
    // cannot turn into a death.
    if (dead_ || fading_) return;
    hit_points -= hit.damage;
    if (engine::Image* flash = damage_flash.get()) {
        engine::Color c = flash->color;
        // Hits add up to a ceiling: with 0.01 per point and a peak of 0.5, two hits of 20 take 0.2
        // to 0.4, then to 0.5 instead of 0.6.
        c.a = std::min(flash_peak, std::max(c.a, 0.0f) + std::max(hit.damage, 0.0f) * flash_per_damage);
        flash->set_color(c);
    }
    // The hit points are already lowered here, so whatever is told of the hit reads the new value,
    // which may be below zero.
    damaged(hit);
    world().service<Combatants>().hurt(*this, hit);
    hurt_direction_event.fire();
    point_indicator_at(hit);
    // A fatal hit skips the hurt sound, as die plays its own.
    if (hit_points <= 0) die(hit);
    else play_kit_sound_2d("player_hurt", 0.8f);
}

void FpsPlayer::point_indicator_at(const Hit& hit) {
    // A hit without a living reference to its shooter leaves the indicator alone.
    if (engine::SceneObject* shooter = hit.shooter.get()) indicator_.call_on(*shooter);
}

void FpsPlayer::die(const Hit& hit) {
    // Set before the hooks and services are called, so a hit they cause is turned away by
    // take_hit.
    dead_ = true;
    hit_points = std::min(hit_points, 0.0f);
    // Stops reading the controls now, ahead of the fade.
    if (input_) input_->reading = false;
    kit_hooks().player_death_logged();
    world().service<SlowMotion>().stop();
    play_kit_sound_2d("player_death");
    kit_hooks().player_died();
    world().service<Combatants>().fallen(*this, hit);
    begin_fade();
}

// Takes the same fade as a death, but leaves dead_ unset and reports no fallen fighter.
void FpsPlayer::restart() {
    if (dead_ || fading_) return;
    if (input_) input_->reading = false;
    begin_fade();
}

void FpsPlayer::begin_fade() {
    // Keeps a second request from starting another fade and another reload.
    if (fading_) return;
    fading_ = true;
    if (object().active_in_hierarchy()) start_sequence("fade_and_reload");
}

void FpsPlayer::set_fade_alpha(float alpha) {
    engine::SceneObject* cover = fade.get();
    if (!cover) return;
    // A CanvasGroup is preferred; the cover's own Image is used only when there is none.
    if (auto* group = cover->get_component<engine::CanvasGroup>()) {
        group->set_alpha(alpha);
    } else if (auto* image = cover->get_component<engine::Image>()) {
        engine::Color c = image->color;
        c.a = alpha;
        image->set_color(c);
    }
}

engine::Sequence FpsPlayer::fade_and_reload() {
    // Set again for a start by the registered name, which does not pass through begin_fade.
    fading_ = true;
    if (engine::SceneObject* cover = fade.get()) cover->set_active(true);
    // Clears the cover in the same step that shows it, so an authored opaque alpha does not flash
    // up.
    set_fade_alpha(0);
    const double start = world().time.time;
    for (;;) {
        co_await engine::next_frame();
        // The share of the fade that has passed: 0.5 s of 2 s gives 0.25. A fade time of zero or
        // less counts as finished after one frame, which also avoids dividing by zero.
        float t = fade_time > 0 ? float(world().time.time - start) / fade_time : 1.0f;
        set_fade_alpha(std::min(t, 1.0f));
        if (t >= 1.0f) break;
    }
    engine::World& w = world();
    // Reloads the scene now running, by name, once the cover is at full alpha.
    engine::scenes(w).load_scene(engine::scenes(w).scene_name());
}

void FpsPlayer::show_damage_flash(float real_dt) {
    engine::Image* flash = damage_flash.get();
    // Leaves the image untouched once the flash has faded out.
    if (!flash || flash->color.a <= 0) return;
    engine::Color c = flash->color;
    // Fades by a fixed amount per second: at a rate of 2, an alpha of 0.4 drops to 0.3 in 0.05 s.
    c.a = std::max(0.0f, c.a - flash_fade * real_dt);
    flash->set_color(c);
}

}  // namespace fpskit
