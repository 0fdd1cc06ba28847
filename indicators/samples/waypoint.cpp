/*
 * Hands its own transform to the register once and keeps no reference to the indicator that
 * results.
 */
#include "indicators/samples/waypoint.h"

#include "engine/data/registry.h"
#include "indicators/internal/register_access.h"

namespace Vektra {
ENGINE_TYPE(Vektra::Waypoint, "Waypoint") {}
}  // namespace Vektra

namespace Vektra {

void Waypoint::on_before_first_frame() {
    require_register().CreateDirectionIndicator(&transform(), DirectionIndicatorType::HideWaypoint);
}

}  // namespace Vektra
