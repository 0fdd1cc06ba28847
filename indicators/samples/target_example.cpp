/*
 * Keeps the reference the register returns before the first frame, so that the trigger handler can
 * later destroy that same indicator.
 */
#include "indicators/samples/target_example.h"

#include "engine/data/registry.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "indicators/internal/register_access.h"

namespace Vektra {
ENGINE_TYPE(Vektra::TargetExample, "TargetExample") {}
}  // namespace Vektra

namespace Vektra {

void TargetExample::on_before_first_frame() {
    targetDirectionIndicator =
        require_register().CreateDirectionIndicator(&transform(), DirectionIndicatorType::Target);
}

void TargetExample::on_trigger_enter(engine::Collider& other) {
    if (!other.object().compare_tag("Player")) return;
    // The reference yields null when no indicator was made or it has already gone, and the entry
    // then does nothing.
    if (DirectionIndicator* indicator = targetDirectionIndicator.get())
        indicator->DestroyIndicator();
}

}  // namespace Vektra
