// FpsPlayer: walking, sprinting, crouching, jumping and the eye's height.
#include <algorithm>
#include <cmath>

#include "engine/core/math/mathf.h"
#include "engine/physics/physics.h"
#include "platform/fpskit/player/fps_player.h"
#include "platform/fpskit/core/kit_sound.h"
#include "platform/options/options.h"

namespace fpskit {

namespace {
constexpr float ground_stick = 2.0f;       // m/s down while grounded: keeps contact on slopes
constexpr float bob_settle = 0.3f;         // m/s the bob offset settles toward its target
constexpr float walk_noise_radius = 6.0f;  // footsteps heard within (m)
constexpr float sprint_noise_radius = 12.0f;

engine::Vec3 flat(engine::Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

// Turns input into velocity_, moves the controller, then corrects velocity_ by what the move
// really did. place_eye() comes last because it needs the distance covered.
void FpsPlayer::move(const InputState& in, float dt) {
    engine::CharacterController* cc = controller_.get();
    if (!cc || dt <= 0) {
        place_eye(dt, 0);
        return;
    }
    bool on_ground = cc->grounded();
    // Comes before sprint, speed and jump are settled: all three read crouched_, which can stay
    // set after the input is let go.
    crouch(in.crouch, dt);

    // Forward must outweigh sideways: (0.3, 0.8) may sprint, an even diagonal of (0.7, 0.7) may
    // not.
    bool forward = in.move.y > 0.5f && std::abs(in.move.x) < in.move.y;
    sprinting_ = in.sprint && forward && !crouched_ && !in.fire_held && !weapon_busy;
    float speed = crouched_ ? crouch_speed : sprinting_ ? sprint_speed : walk_speed;
    if (input_ && !sprinting_) speed *= input_->aim.pace;  // slower at the sights

    const engine::Transform& body = transform();
    engine::Vec3 ahead = engine::normalized(flat(body.forward()));
    engine::Vec3 side = engine::normalized(flat(body.right()));
    engine::Vec3 wish = (side * in.move.x + ahead * in.move.y) * speed;
    bool wishing = in.move.x != 0 || in.move.y != 0;

    engine::Vec3 h = flat(velocity_);
    if (on_ground) {
        // Without input wish is zero, so friction brakes toward rest: from 4.5 m/s at 30 m/s² that
        // takes 0.15 s.
        h = engine::move_towards(h, wish, (wishing ? ground_acceleration : ground_friction) * dt);
        if (velocity_.y < 0) velocity_.y = -ground_stick;
        // Replaces the downward stick speed set above; gravity 20 and height 1.1 give sqrt(44),
        // about 6.6 m/s.
        if (in.jump && !crouched_) velocity_.y = std::sqrt(2.0f * gravity * jump_height);
    } else {
        // With no input in the air the horizontal speed is kept.
        if (wishing) h = engine::move_towards(h, wish, air_acceleration * dt);
        velocity_.y -= gravity * dt;
    }
    velocity_ = {h.x, velocity_.y, h.z};

    uint8_t flags = cc->move(velocity_ * dt);
    engine::Vec3 moved = cc->last_motion();
    // Hitting a ceiling ends the rise, so the fall begins at once.
    if ((flags & engine::collided_above) && velocity_.y > 0) velocity_.y = 0;
    if (flags & engine::collided_sides) {
        // Against a wall the speed is what the slide along it allowed.
        engine::Vec3 slid = flat(moved) / dt;
        if (engine::length(slid) < engine::length(h)) velocity_ = {slid.x, velocity_.y, slid.z};
    }
    if (cc->grounded() && velocity_.y < 0) velocity_.y = -ground_stick;

    // Sprint input against a wall does not count as sprinting: below half the walking speed the
    // flag drops, before place_eye() picks the noise radius from it.
    sprinting_ = sprinting_ && engine::length(flat(velocity_)) > walk_speed * 0.5f;
    place_eye(dt, cc->grounded() ? engine::length(flat(moved)) / dt : 0);
}

void FpsPlayer::crouch(bool wanted, float /*dt*/) {
    engine::CharacterController* cc = controller_.get();
    if (!cc) return;
    if (wanted == crouched_) return;
    // Stays crouched under an obstacle; the check repeats on each later move while crouch is not
    // wanted.
    if (!wanted && !room_to_stand()) return;
    crouched_ = wanted;
    float h = crouched_ ? crouch_height : stand_height;
    cc->height = h;
    // Centring at half the height keeps the capsule's foot at the body's origin in both stances.
    cc->centre = {cc->centre.x, h * 0.5f, cc->centre.z};
}

bool FpsPlayer::room_to_stand() {
    engine::CharacterController* cc = controller_.get();
    if (!cc) return true;
    auto& physics = world().service<engine::Physics>();
    const engine::Transform& body = transform();
    engine::Vec3 base = body.position() + engine::Vec3{cc->centre.x, 0, cc->centre.z};
    // Slightly slimmer than the capsule, so a wall it merely touches does not count as blocking.
    float r = cc->radius * 0.95f;
    // Spheres stacked from the crouched head up to the standing head.
    float top = stand_height - cc->radius;
    // Steps of at most r make neighbouring spheres overlap, and the min() puts the last one
    // exactly at top, which ends the loop. With radius 0.3 the centres are 0.7, 0.985, 1.27 and
    // 1.5.
    for (float y = std::min(crouch_height - cc->radius, top);; y = std::min(y + r, top)) {
        physics.overlap_sphere(base + engine::Vec3{0, y, 0}, r, overlaps_, engine::all_layers,
                               engine::TriggerHits::ignore);
        for (engine::Collider* c : overlaps_) {
            const engine::Transform& t = c->transform();
            // The player's own colliders and those of its children do not block it.
            if (&t != &body && !t.is_child_of(body)) return false;
        }
        if (y >= top) return true;
    }
}

void FpsPlayer::play_footstep(float volume) {
    static constexpr std::string_view steps[] = {"footstep1", "footstep2", "footstep3", "footstep4"};
    play_kit_sound_2d(steps[footstep_++ % 4], volume);
}

void FpsPlayer::place_eye(float dt, float speed) {
    float target = crouched_ ? crouch_eye_height : stand_eye_height;
    eye_height_ = engine::move_towards(eye_height_, target, crouch_transition * dt);

    bool striding = speed > 0.5f && stride > 0;
    if (striding) {
        float before = bob_phase_;
        // One stride of ground is a full turn of the phase, so a stride of 1.9 m gives a footstep
        // every 0.95 m.
        bob_phase_ += speed * dt / stride * 2.0f * engine::pi;
        // A footstep at every half cycle; soldiers hear it (not when crouched).
        if (std::floor(bob_phase_ / engine::pi) != std::floor(before / engine::pi) && !crouched_) {
            world().service<Combatants>().make_noise(
                transform().position(), sprinting_ ? sprint_noise_radius : walk_noise_radius,
                side, &object());
            play_footstep(0.35f);
        }
        // Takes off 64 whole cycles, which keeps the float small without shifting the sine or the
        // footstep boundaries.
        if (bob_phase_ > 128 * engine::pi) bob_phase_ -= 128 * engine::pi;
    }
    if (!head_bob || !platform::options::flag(platform::options::Id::HeadBob))
        bob_offset_ = 0;
    else if (striding)
        bob_offset_ = std::sin(bob_phase_) * bob_amount * std::min(speed / walk_speed, 1.5f);
    else
        bob_offset_ = engine::move_towards(bob_offset_, 0, bob_settle * dt);

    engine::Transform* eye = camera.get();
    if (!eye) return;
    float desired = eye_height_ + bob_offset_;
    engine::Vec3 p = eye->local_position();
    // Adds only the change since the last write, so other offsets in the camera's local position
    // survive.
    eye->set_local_position({p.x, p.y + (desired - applied_eye_), p.z});
    applied_eye_ = desired;
}

}  // namespace fpskit
