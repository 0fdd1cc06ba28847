#include "indicators/samples/waypoint.h"

#include "engine/data/registry.h"
#include "indicators/register_access.h"

ENGINE_REGISTER(Vektra::Waypoint, "Waypoint") {}

namespace Vektra {

void Waypoint::on_before_first_frame() {
    require_register().CreateDirectionIndicator(&transform(), DirectionIndicatorType::HideWaypoint);
}

}  // namespace Vektra
