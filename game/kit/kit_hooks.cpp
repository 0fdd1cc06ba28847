/*
 * Connects the shooter kit to the game by filling a table of plain functions. The kit calls them
 * with its events, and they pass these on to the live mission controller, the gameplay interface,
 * or the static autofire and ammo state. No state is kept here, so each call looks its target up
 * afresh.
 */
#include "game/kit/kit_hooks.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "game/kit/ammo_bullets.h"
#include "game/kit/player_pref.h"
#include "game/missions/level_handler.h"
#include "game/ui/ui_custom.h"
#include "platform/fpskit/core/kit_hooks.h"

namespace game::kit {

namespace {

constexpr std::string_view flesh_tag = "Flesh";

// The random number is drawn before dealt_by_player is looked at, so a kill by someone else uses
// one up too. With a chance of 0.3, a draw of 0.25 passes and 0.31 does not.
bool character_died(bool dealt_by_player, float slow_motion_chance) {
    LevelHandler* handler = LevelHandler::_instance.get();
    if (!handler || handler->pack_counter != 4) return false;
    float r = engine::random().value();
    return slow_motion_chance >= r && dealt_by_player;
}

void player_death_logged() { engine::Log::info("Player Is Dead Hahahha"); }

void player_died() {
    if (LevelHandler* handler = LevelHandler::_instance.get()) handler->player_Dead();
}

void restart_chosen() { player_died(); }

void reload_attempted() {
    if (UI_Custom* ui = UI_Custom::_instance.get()) ui->reloadingstart();
}

// The result is a block, not a permission: true makes autofire_fires answer false. An "M4NEW"
// overrides a "Knife" when both are found.
bool autofire_begin(engine::World& world, int range) {
    bool autoofffor = world.find("Knife") != nullptr;
    if (world.find("M4NEW")) autoofffor = false;
    PlayerPref::Range_AutoFire = range;
    return autoofffor;
}

bool autofire_fires(engine::World& world, const engine::Camera& main_camera, bool autoofffor) {
    const engine::Transform& eye = main_camera.transform();
    engine::RaycastHit hit;
    if (!world.service<engine::Physics>().raycast(eye.position(), eye.forward(),
                                                   float(PlayerPref::Range_AutoFire), hit))
        return false;
    return hit.collider->object().compare_tag(flesh_tag) && !autoofffor && PlayerPref::AutoFire;
}

// The text is copied into the shared string, so the caller's view need not outlive the call.
void ammo_text_changed(std::string_view text) {
    std::optional<std::string>& counter = AmmoBullets::BulletCounter;
    if (!counter) counter.emplace(text);
    else if (*counter != text) counter->assign(text);
}

}  // namespace

void install_kit_hooks() {
    fpskit::KitHooks& hooks = fpskit::kit_hooks();
    hooks.character_died = character_died;
    hooks.player_death_logged = player_death_logged;
    hooks.player_died = player_died;
    hooks.restart_chosen = restart_chosen;
    hooks.reload_attempted = reload_attempted;
    hooks.autofire_begin = autofire_begin;
    hooks.autofire_fires = autofire_fires;
    hooks.ammo_text_changed = ammo_text_changed;
}

}  // namespace game::kit
