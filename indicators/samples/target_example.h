#pragma once
// TargetExample (sample): a target that asks for a Target indicator before its
// first frame and destroys it when the player (a collider tagged "Player")
// enters its trigger volume.
//
// Scene data: {"type": "TargetExample"} next to a trigger collider.
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "indicators/direction_indicator.h"

namespace Vektra {

class TargetExample : public engine::Behaviour {
public:
    void on_before_first_frame() override;
    void on_trigger_enter(engine::Collider& other) override;

    // The indicator it asked for; none when the register had no Target template.
    engine::Ref<DirectionIndicator> targetDirectionIndicator;
};

}  // namespace Vektra
