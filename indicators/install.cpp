/*
 * Makes the component types of both namespaces known to the engine and adds the console commands,
 * all through one call to install(). The types are declared first, inside their own namespaces,
 * and then registered one by one. A static flag lets the work run only once per process.
 */
#include "indicators/install.h"

#include "engine/data/registry.h"
#include "indicators/border_direction_indicator.h"
#include "indicators/camera_shaker.h"
#include "indicators/centre_fade.h"
#include "indicators/circle_direction_indicator.h"
#include "indicators/damage_direction_indicator.h"
#include "indicators/direction_indicator.h"
#include "indicators/direction_register.h"
#include "indicators/game_glue.h"
#include "indicators/point_direction_indicator.h"
#include "indicators/samples/player_controller.h"
#include "indicators/samples/tank_example.h"
#include "indicators/samples/target_example.h"
#include "indicators/samples/waypoint.h"
#include "indicators/screen_upright.h"
#include "indicators/text_distance.h"

namespace Vektra {
// Each type declared in these two blocks has a matching add_type call in install(), so a type
// added or removed here must change there too.
ENGINE_TYPE_DECLARE(BorderDirectionIndicator);
ENGINE_TYPE_DECLARE(CameraShaker);
ENGINE_TYPE_DECLARE(CentreFade);
ENGINE_TYPE_DECLARE(CircleDirectionIndicator);
ENGINE_TYPE_DECLARE(DamageDirectionIndicator);
ENGINE_TYPE_DECLARE(DirectionIndicator);
ENGINE_TYPE_DECLARE(DirectionRegister);
ENGINE_TYPE_DECLARE(PointDirectionIndicator);
ENGINE_TYPE_DECLARE(PlayerController);
ENGINE_TYPE_DECLARE(TankExample);
ENGINE_TYPE_DECLARE(TargetExample);
ENGINE_TYPE_DECLARE(Waypoint);
ENGINE_TYPE_DECLARE(ScreenUpright);
ENGINE_TYPE_DECLARE(TextDistance);
}  // namespace Vektra
namespace game {
ENGINE_TYPE_DECLARE(demageindicator);
ENGINE_TYPE_DECLARE(pointindicator);
}  // namespace game
namespace Vektra {
// Declared by hand because the function is defined in indicator_console.cpp; the signature and
// namespace here must match that definition.
void install_indicator_commands();
}  // namespace Vektra

namespace Vektra {

void install() {
    static bool installed = false;
    if (installed) return;
    // Set before the registrations, so a call made while they are still running returns at once
    // instead of adding types twice. The flag is a plain bool, so install() must not be entered
    // from two threads together.
    installed = true;
    engine::add_type<BorderDirectionIndicator>();
    engine::add_type<CameraShaker>();
    engine::add_type<CentreFade>();
    engine::add_type<CircleDirectionIndicator>();
    engine::add_type<DamageDirectionIndicator>();
    engine::add_type<DirectionIndicator>();
    engine::add_type<DirectionRegister>();
    engine::add_type<game::demageindicator>();
    engine::add_type<game::pointindicator>();
    engine::add_type<PointDirectionIndicator>();
    engine::add_type<PlayerController>();
    engine::add_type<TankExample>();
    engine::add_type<TargetExample>();
    engine::add_type<Waypoint>();
    engine::add_type<ScreenUpright>();
    engine::add_type<TextDistance>();
    install_indicator_commands();
}

}  // namespace Vektra
