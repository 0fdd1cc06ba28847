/*
 * Asks the live register for an indicator on the glue's own object, either at each show call or
 * once before the first frame.
 */
#include "indicators/game_glue.h"

#include "engine/data/registry.h"
#include "indicators/direction_register.h"
#include "indicators/internal/register_access.h"

ENGINE_REGISTER(game::demageindicator, "demageindicator") {
    t.operation("show", &game::demageindicator::show);
}
ENGINE_REGISTER(game::pointindicator, "pointindicator") {}

namespace game {

void demageindicator::show() {
    // This transform is also the register's key, so a repeated call finds the earlier indicator.
    Vektra::require_register().CreateDirectionIndicator(&transform(),
                                                        Vektra::DirectionIndicatorType::Damage);
}

void pointindicator::on_before_first_frame() {
    Vektra::require_register().CreateDirectionIndicator(&transform(),
                                                        Vektra::DirectionIndicatorType::Waypoint);
}

}  // namespace game
