#pragma once
// SoldierFigure: poses a soldier prefab's parts as an articulated figure. It
// reads the Soldier on the same object (speed, aim, crouch) and the
// CharacterDamage (death), and sets the parts' local poses every late frame
// from their rest poses in the prefab:
//   walk    legs swing about the hips, arms about the shoulders, by speed
//   aim     arms raised toward the aim point, the torso pitched by half the aim
//           pitch, the weapon along the line of aim (lowered when not aiming)
//   crouch  the body lowered, one knee down, the torso leaning forward
//   death   the whole figure falls about its feet, backward or to the side the
//           killing shot pushed it, over `fall_time` seconds; its colliders are
//           switched off (a body no longer stops shots or draws autofire)
//
// The parts are the root's direct children, found by name (any may be missing):
//   "Body" (pelvis) and "Torso", "Head", "ArmL", "ArmR", "LegL", "LegR",
//   "Weapon". The hit zones' colliders sit on the parts (damage/hit_zone.h), so
//   every pose moves them with the figure.
// Joints (root space, feet at the origin, facing +z): hips at (part x,
// hip_height, part z), shoulders at (part x, shoulder_height, part z), the waist
// at (0, waist_height, 0); the weapon turns about the right shoulder.
//
// Scene data: {"type": "SoldierFigure", "fields": {"hip_height": 0.9,
//   "shoulder_height": 1.47, "waist_height": 0.95, "stride": 1.4, "fall_time": 0.6}}
#include <array>

#include "engine/core/math/quat.h"
#include "engine/core/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "platform/fpskit/damage/character_damage.h"

namespace fpskit {

class Soldier;

class SoldierFigure : public engine::Behaviour {
public:
    float hip_height = 0.9f;
    float shoulder_height = 1.47f;
    float waist_height = 0.95f;
    float stride = 1.4f;     // metres per walk cycle
    float fall_time = 0.6f;  // seconds the death fall takes

    enum Part { Body, Torso, Head, ArmL, ArmR, LegL, LegR, Weapon, part_count };
    static const char* part_name(Part p);
    // The part's object (none when the prefab has no such child).
    engine::Transform* part(Part p) const { return parts_[p].transform.get(); }
    // 0 standing .. 1 lying on the ground.
    float fallen() const { return fall_; }
    float crouch_amount() const { return crouch_; }

    void on_created() override;
    void on_enabled() override;
    void on_disabled() override;
    void on_late_frame() override;

private:
    struct PartPose {
        engine::Ref<engine::Transform> transform;
        engine::Vec3 rest_position{};
        engine::Quat rest_rotation{};
    };
    void died();
    void pose(float dt);

    std::array<PartPose, part_count> parts_{};
    engine::Ref<CharacterDamage> damage_;
    uint64_t died_sub_ = 0;
    float phase_ = 0;
    unsigned footstep_ = 0;
    float crouch_ = 0;
    float aim_ = 0;
    float fall_ = 0;
    double died_at_ = -1;
    engine::Vec3 fall_axis_{1, 0, 0};  // the figure turns about this (root space)
};

}  // namespace fpskit
