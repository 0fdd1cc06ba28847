/*
 * Turns scene objects into targets: each component passes its own transform to the live
 * DirectionRegister with a fixed indicator kind.
 */
#include "indicators/game_glue.h"

#include "engine/data/registry.h"
#include "indicators/direction_register.h"
#include "indicators/internal/register_access.h"

namespace game {
ENGINE_TYPE(game::demageindicator, "demageindicator") {
    t.operation("show", &game::demageindicator::show);
}
}  // namespace game
namespace game {
ENGINE_TYPE(game::pointindicator, "pointindicator") {}
}  // namespace game

namespace game {

void demageindicator::on_before_first_frame() { show(); }

// A repeated call makes the register show the indicator it already keeps for this transform, which
// restarts the countdown if that is a DamageDirectionIndicator.
void demageindicator::show() {
    Vektra::require_register().CreateDirectionIndicator(&transform(),
                                                        Vektra::DirectionIndicatorType::Damage);
}

void pointindicator::on_before_first_frame() {
    Vektra::require_register().CreateDirectionIndicator(&transform(),
                                                        Vektra::DirectionIndicatorType::Waypoint);
}

}  // namespace game
