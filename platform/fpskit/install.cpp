/*
 * Registers the kit with the engine: its component types first, then its groups of console
 * commands. install() is the single entry point and does its work once per process, however often
 * it is called. The declarations above it name the types and functions it refers to, so a new
 * component or command group needs both a declaration and a line in install().
 */
#include "platform/fpskit/install.h"

#include "engine/data/registry.h"
#include "platform/fpskit/ai/soldier.h"
#include "platform/fpskit/ai/soldier_figure.h"
#include "platform/fpskit/core/kit_runner.h"
#include "platform/fpskit/core/kit_scene.h"
#include "platform/fpskit/damage/character_damage.h"
#include "platform/fpskit/grenades/grenade_label.h"
#include "platform/fpskit/grenades/grenade_thrower.h"
#include "platform/fpskit/input/fps_input.h"
#include "platform/fpskit/nav/nav_surface.h"
#include "platform/fpskit/pickups/pickup.h"
#include "platform/fpskit/pickups/pickup_notice.h"
#include "platform/fpskit/player/fps_player.h"
#include "platform/fpskit/player/health_label.h"
#include "platform/fpskit/player/kit_menu.h"
#include "platform/fpskit/weapons/ammo_label.h"
#include "platform/fpskit/weapons/crosshair.h"
#include "platform/fpskit/weapons/melee_weapon.h"
#include "platform/fpskit/weapons/view_model_motion.h"
#include "platform/fpskit/weapons/weapon.h"
#include "platform/fpskit/weapons/weapon_switcher.h"

namespace fpskit {
// This list has the same types in the same order as the add_type calls in install(), which makes a
// missing entry easy to spot. FpsInput, for one, has its fields described by ENGINE_TYPE in its
// own source file.
ENGINE_TYPE_DECLARE(Soldier);
ENGINE_TYPE_DECLARE(SoldierFigure);
ENGINE_TYPE_DECLARE(KitRunner);
ENGINE_TYPE_DECLARE(KitScene);
ENGINE_TYPE_DECLARE(CharacterDamage);
ENGINE_TYPE_DECLARE(GrenadeThrower);
ENGINE_TYPE_DECLARE(GrenadeLabel);
ENGINE_TYPE_DECLARE(FpsInput);
ENGINE_TYPE_DECLARE(NavSurface);
ENGINE_TYPE_DECLARE(Pickup);
ENGINE_TYPE_DECLARE(PickupNotice);
ENGINE_TYPE_DECLARE(FpsPlayer);
ENGINE_TYPE_DECLARE(HealthLabel);
ENGINE_TYPE_DECLARE(KitMenu);
ENGINE_TYPE_DECLARE(AmmoLabel);
ENGINE_TYPE_DECLARE(Crosshair);
ENGINE_TYPE_DECLARE(MeleeWeapon);
ENGINE_TYPE_DECLARE(ViewModelMotion);
ENGINE_TYPE_DECLARE(Weapon);
ENGINE_TYPE_DECLARE(WeaponSwitcher);
}  // namespace fpskit
namespace fpskit {
// Declared by hand here, so a definition that is renamed or moved to another namespace shows up as
// a link error, not a compile error.
void install_soldier_commands();
void install_weapon_commands();
void install_fight_commands();
void install_navigation_commands();
void install_player_commands();
}  // namespace fpskit

namespace fpskit {

void install() {
    // Set before the registration starts, so a repeated call, even one made from within it,
    // returns at once and adds nothing twice.
    static bool installed = false;
    if (installed) return;
    installed = true;
    engine::add_type<Soldier>();
    engine::add_type<SoldierFigure>();
    engine::add_type<KitRunner>();
    engine::add_type<KitScene>();
    engine::add_type<CharacterDamage>();
    engine::add_type<GrenadeThrower>();
    engine::add_type<GrenadeLabel>();
    engine::add_type<FpsInput>();
    engine::add_type<NavSurface>();
    engine::add_type<Pickup>();
    engine::add_type<PickupNotice>();
    engine::add_type<FpsPlayer>();
    engine::add_type<HealthLabel>();
    engine::add_type<KitMenu>();
    engine::add_type<AmmoLabel>();
    engine::add_type<Crosshair>();
    engine::add_type<MeleeWeapon>();
    engine::add_type<ViewModelMotion>();
    engine::add_type<Weapon>();
    engine::add_type<WeaponSwitcher>();
    install_soldier_commands();
    install_weapon_commands();
    install_fight_commands();
    install_navigation_commands();
    install_player_commands();
}

}  // namespace fpskit
