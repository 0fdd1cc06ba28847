#pragma once
// EdgeClimbTriggerActivate: enables another box collider once anything enters
// its own trigger volume. Nothing here disables it again.
#include "engine/physics/box_collider.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace game {

class EdgeClimbTriggerActivate : public engine::Behaviour {
public:
    engine::Ref<engine::BoxCollider> triggerToActivate;

    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
