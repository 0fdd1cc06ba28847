#pragma once
// MeleeWeapon: the player's knife, on the object "Knife" beside the rifle
// (inactive until the player takes it out). A pull of the trigger swings it:
// the nearest live enemy in front of the eye, within `range` and in clear view,
// takes `damage`. A swing waits `cooldown` seconds for the next.
//
// Scene data: {"type": "MeleeWeapon", "fields": {"input": "Player", "eye": "Player/PlayerCamera",
//   "damage": 60, "range": 1.8, "cooldown": 0.6}}
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "platform/fpskit/core/combat.h"
#include "platform/fpskit/input/fps_input.h"

namespace fpskit {

class MeleeWeapon : public engine::Behaviour {
public:
    engine::Ref<FpsInput> input;
    engine::Ref<engine::Transform> eye;
    float damage = 60;
    float range = 1.8f;
    float cooldown = 0.6f;
    float half_angle = 50;  // degrees either side of the view that count as in front
    float noise_radius = 8;

    // No swing until `seconds` from now (a weapon switch).
    void hold_fire(float seconds);
    // Swings now (when the cooldown allows); true when it struck someone.
    bool swing();

    int swings() const { return swings_; }
    Damageable* last_struck() const { return last_struck_; }

    void on_frame() override;

private:
    Damageable* target_in_front() const;
    double ready_at_ = 0;
    int swings_ = 0;
    Damageable* last_struck_ = nullptr;
};

}  // namespace fpskit
