#pragma once
// The game's answers to the shooter kit's six reports (the table the kit owns,
// platform/fpskit/core/kit_hooks.h, which says when each is made):
//
//   1. character_died      reads the mission controller's pack counter (which
//                          already counts the kill); only when it is 4 draws one
//                          uniform number r in [0, 1]. True when the counter is
//                          4, the killing hit was the player's and
//                          `slow_motion_chance` >= r.
//   2. player_death_logged writes "Player Is Dead Hahahha" to the log;
//      player_died         player_Dead() on the mission controller.
//   3. restart_chosen      player_Dead() on the mission controller.
//   4. reload_attempted    reloadingstart() on the gameplay interface (shows the
//                          reload indicator).
//   5. autofire_begin      returns autoofffor (an active "Knife" and no active
//                          "M4NEW") and copies `range` into the autofire
//                          switch's range;
//      autofire_fires      casts the autofire ray from the main camera along its
//                          forward direction, the switch's range long, with the
//                          default ray mask. True when the nearest hit is on an
//                          object tagged "Flesh", `autoofffor` is false and the
//                          switch is on.
//   6. ammo_text_changed   stores the ammo label's new text for AmmoBullets.
//
// Without a live mission controller or gameplay interface the calls that need
// them do nothing (the kill-camera test fails); the kit carries on.

namespace game::kit {

// Fills the kit's table with the calls above (the game's install does).
void install_kit_hooks();

}  // namespace game::kit
