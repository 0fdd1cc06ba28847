/*
 * Animates a soldier by rebuilding the local pose of its parts each late frame from the rest poses
 * captured at creation. The soldier's motion and aim feed a walk phase and eased crouch and aim
 * amounts, which become turns about the hips, shoulders and waist. A death event records the time
 * and an axis, and from then on the same pose code tips the whole figure over. Since every frame
 * starts from the rest pose, turns don't build up from one frame to the next.
 */
#include "platform/fpskit/ai/soldier_figure.h"
#include "platform/fpskit/core/kit_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/mathf.h"
#include "engine/data/registry.h"
#include "engine/physics/collider.h"
#include "platform/fpskit/ai/soldier.h"
#include "platform/fpskit/damage/character_damage.h"

namespace fpskit {
ENGINE_TYPE(fpskit::SoldierFigure, "SoldierFigure") {
    t.field("hip_height", &fpskit::SoldierFigure::hip_height);
    t.field("shoulder_height", &fpskit::SoldierFigure::shoulder_height);
    t.field("waist_height", &fpskit::SoldierFigure::waist_height);
    t.field("stride", &fpskit::SoldierFigure::stride);
    t.field("fall_time", &fpskit::SoldierFigure::fall_time);
}
}  // namespace fpskit

namespace fpskit {
namespace {

using engine::Quat;
using engine::Vec3;

Quat pitch(float degrees) { return Quat::euler(degrees, 0, 0); }

// A pose turned by `r` about `joint`.
void turn(Vec3& position, Quat& rotation, Vec3 joint, Quat r) {
    position = joint + r * (position - joint);
    rotation = r * rotation;
}

float approach(float current, float target, float rate, float dt) {
    return engine::move_towards(current, target, rate * dt);
}

}  // namespace

// The names stand in the order of Part, which indexes them; change both together.
const char* SoldierFigure::part_name(Part p) {
    static const char* names[] = {"Body", "Torso", "Head", "ArmL", "ArmR", "LegL", "LegR", "Weapon"};
    return names[p];
}

// Must run while the parts still hold their prefab poses, since these become the rest poses. A
// missing child leaves an empty entry that pose() skips.
void SoldierFigure::on_created() {
    for (int i = 0; i < part_count; ++i) {
        engine::Transform* t = transform().find(part_name(Part(i)));
        parts_[size_t(i)] = {t, t ? t->local_position() : Vec3{},
                             t ? t->local_rotation() : Quat{}};
    }
}

void SoldierFigure::on_enabled() {
    CharacterDamage* d = get_component<CharacterDamage>();
    damage_ = d;
    // The callback captures `this`, so on_disabled has to unsubscribe it; the Ref there covers a
    // damage component that is already gone.
    if (d) died_sub_ = d->died.subscribe([this](const Hit&) { died(); });
}

void SoldierFigure::on_disabled() {
    if (CharacterDamage* d = damage_.get()) d->died.unsubscribe(died_sub_);
    damage_ = nullptr;
}

void SoldierFigure::died() {
    died_at_ = world().time.time;
    // Taken into root space and flattened, then snapped to the stronger of the two axes. A push of
    // (0.8, -0.2, 0.3) gives a fall toward +x; a nearly vertical one keeps the backward default.
    Vec3 d = transform().inverse_transform_direction(damage_->last_hit().direction);
    d.y = 0;
    Vec3 fall_dir{0, 0, -1};  // backward, away from a shot from the front
    if (engine::length_squared(d) > 1e-6f)
        fall_dir = std::abs(d.x) > std::abs(d.z) ? Vec3{d.x > 0 ? 1.0f : -1.0f, 0, 0}
                                                 : Vec3{0, 0, d.z > 0 ? 1.0f : -1.0f};
    // Up crossed with the fall direction: a quarter turn about this axis brings the head down
    // toward fall_dir.
    fall_axis_ = engine::cross(Vec3{0, 1, 0}, fall_dir);
    // A body neither stops shots nor draws the autofire.
    for (engine::Transform* c : transform().children())
        for (const auto& comp : c->object().components())
            if (auto* col = dynamic_cast<engine::Collider*>(comp.get())) col->set_enabled(false);
}

void SoldierFigure::on_late_frame() { pose(world().time.delta); }

void SoldierFigure::pose(float dt) {
    const Soldier* soldier = get_component<Soldier>();
    if (died_at_ >= 0) {
        // With a fall_time of 0.6, 0.3 seconds after death gives t = 0.5 and fall_ = 0.25, a tilt
        // of 22.5 degrees. A fall_time of zero or less lies down at once.
        float t = fall_time > 0 ? float(world().time.time - died_at_) / fall_time : 1.0f;
        fall_ = std::min(1.0f, t * t);  // gathers speed as it goes over
    }
    // Once dead, speed, aiming and crouched keep their zero values, so the legs stop and the
    // crouch and aim ease out during the fall.
    const bool alive = died_at_ < 0;
    // How it moves, relative to where it faces.
    float speed = 0, aim_pitch = 0;
    bool aiming = false, crouched = false;
    float run = 5.5f;
    if (soldier && alive) {
        Vec3 v = soldier->velocity();
        speed = std::hypot(v.x, v.z);
        aiming = soldier->aiming();
        crouched = soldier->crouched();
        run = std::max(1.0f, soldier->run_speed);
        if (aiming) {
            Vec3 d = soldier->aim_at() - soldier->muzzle_position();
            aim_pitch = std::atan2(d.y, std::hypot(d.x, d.z)) * engine::rad2deg;
        }
    }
    const float before = phase_;
    // One stride of travel is one full turn of the phase: at 2.8 m/s and a stride of 1.4 the legs
    // make two cycles a second. The floor of 0.1 keeps a zero stride from dividing by zero.
    phase_ = std::fmod(phase_ + dt * speed / std::max(0.1f, stride) * 2.0f * engine::pi,
                       2.0f * engine::pi);
    // A footstep at each half stride (the phase passing 0 or pi).
    if (speed > 0.5f && ((before < engine::pi) != (phase_ < engine::pi))) {
        static constexpr std::string_view steps[] = {"footstep1", "footstep2", "footstep3",
                                                     "footstep4"};
        play_kit_sound(steps[footstep_++ % 4], transform().position(), 0.6f);
    }
    // The rates are per second, so a full crouch takes 0.2 seconds and raising the aim about 0.17.
    crouch_ = approach(crouch_, crouched ? 1.0f : 0.0f, 5.0f, dt);
    aim_ = approach(aim_, aiming ? 1.0f : 0.0f, 6.0f, dt);
    const float swing = std::min(1.0f, speed / run) * (1.0f - crouch_);
    const float leg_swing = 35.0f * swing * std::sin(phase_);
    const float arm_swing = 25.0f * swing * std::sin(phase_) * (1.0f - aim_);

    const Vec3 waist{0, waist_height, 0};
    // Negative pitch tips upward. The torso takes half the aim pitch and the arms and weapon add
    // the other half: aiming 20 degrees up, the weapon turns -10 at the shoulder and -10 with the
    // torso.
    const Quat torso = pitch(10.0f * crouch_ - 0.5f * aim_pitch * aim_);
    const float lower = 0.35f * crouch_;
    const Quat fall = Quat::angle_axis(90.0f * fall_, fall_axis_);

    for (int i = 0; i < part_count; ++i) {
        PartPose& p = parts_[size_t(i)];
        engine::Transform* t = p.transform.get();
        if (!t) continue;
        Vec3 pos = p.rest_position;
        Quat rot = p.rest_rotation;
        switch (Part(i)) {
            case LegL:
            case LegR: {
                float side = i == LegL ? 1.0f : -1.0f;
                // Kneeling: the left thigh forward, the right knee down behind.
                float kneel = (i == LegL ? -70.0f : 20.0f) * crouch_;
                turn(pos, rot, {pos.x, hip_height, pos.z}, pitch(side * leg_swing + kneel));
                break;
            }
            case ArmL:
            case ArmR: {
                float side = i == ArmL ? -1.0f : 1.0f;
                float raise = (-80.0f - 0.5f * aim_pitch) * aim_;
                // The shoulder turn comes before the waist turn because the joint is given for an
                // upright torso; the waist turn then carries the raised arm along.
                turn(pos, rot, {pos.x, shoulder_height, pos.z}, pitch(side * arm_swing + raise));
                turn(pos, rot, waist, torso);
                break;
            }
            case Weapon: {
                // Along the line of aim; carried nose-down otherwise.
                Vec3 shoulder{parts_[ArmR].rest_position.x, shoulder_height, 0};
                turn(pos, rot, shoulder, pitch(35.0f * (1.0f - aim_) - 0.5f * aim_pitch * aim_));
                turn(pos, rot, waist, torso);
                break;
            }
            case Torso:
            case Head: turn(pos, rot, waist, torso); break;
            case Body:
            case part_count: break;
        }
        // Lowered before the fall turn, so the drop tips over with the body, while the lift after
        // it stays vertical.
        pos.y -= lower;
        turn(pos, rot, {}, fall);
        pos.y += 0.15f * fall_;  // lying on the ground, not in it
        t->set_local_position(pos);
        t->set_local_rotation(rot);
    }
}

}  // namespace fpskit
