/*
 * Acts as a one-way switch: the entering collider is not examined, and entering again merely
 * enables the target once more.
 */
#include "game/fx/edge_climb_trigger_activate.h"

#include "engine/core/fault.h"
#include "engine/data/registry.h"

namespace game {

ENGINE_TYPE(EdgeClimbTriggerActivate, "EdgeClimbTriggerActivate") {
    t.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

void EdgeClimbTriggerActivate::on_trigger_enter(engine::Collider& /*other*/) {
    engine::require(triggerToActivate.get(), "EdgeClimbTriggerActivate.triggerToActivate")
        .set_enabled(true);
}

}  // namespace game
