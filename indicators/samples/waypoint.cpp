/*
 * Requests one indicator for its own transform and keeps no reference, so nothing here removes it
 * later.
 */
#include "indicators/samples/waypoint.h"

#include "engine/data/registry.h"
#include "indicators/internal/register_access.h"

ENGINE_REGISTER(Vektra::Waypoint, "Waypoint") {}

namespace Vektra {

void Waypoint::on_before_first_frame() {
    require_register().CreateDirectionIndicator(&transform(), DirectionIndicatorType::HideWaypoint);
}

}  // namespace Vektra
