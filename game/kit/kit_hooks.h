#pragma once
// The shooter kit's six reports to the mission layer. The kit (platform/fpskit)
// includes this header and no other header of the game; the game never includes
// the kit. Each call is made by the kit at the moment named here, in the order
// given relative to the kit's own steps.
//
//   1. character_died      a character's damage component took its killing hit:
//                          the kit has invoked the character's onDie listeners and
//                          stopped its voice; this is the kill-camera test.
//   2. player_death_logged / player_died
//                          the kit's player died: first the log line, then (after
//                          the kit ended its slow motion and played the death
//                          sound) the report to the mission controller.
//   3. restart_chosen      restart picked in the kit's own in-game menu.
//   4. reload_attempted    the first step of a reload attempt that passed the
//                          weapon's melee and hidden-weapon tests.
//   5. autofire_begin / autofire_fires
//                          every frame of the kit's input component: before and
//                          after the kit reads the player's inputs.
//   6. ammo_text_changed   the kit's ammo label rewrote its text.
//
// Without a live mission controller or gameplay interface the calls that need
// them do nothing (the kill-camera test fails); the kit carries on.
#include <string_view>

namespace engine {
class Camera;
class World;
}  // namespace engine

namespace game::kit {

// Hook 1. Reads the mission controller's pack counter (which already counts the
// kill); only when it is 4 draws one uniform number r in [0, 1]. True when the
// kill camera and the slow motion on death are due: the counter is 4, the
// killing hit was the player's and `slow_motion_chance` >= r.
bool character_died(bool dealt_by_player, float slow_motion_chance);

// Hook 2, step 1: writes "Player Is Dead Hahahha" to the log.
void player_death_logged();
// Hook 2, step 3: player_Dead() on the mission controller.
void player_died();

// Hook 3: player_Dead() on the mission controller.
void restart_chosen();

// Hook 4: reloadingstart() on the gameplay interface (shows the reload indicator).
void reload_attempted();

// Hook 5, steps 1 and 2: returns autoofffor (an active "Knife" and no active
// "M4NEW") and copies `range` into the autofire switch's range.
bool autofire_begin(engine::World& world, int range);
// Hook 5, step 4: casts the autofire ray from `main_camera` along its forward
// direction, the switch's range long, with the default ray mask. True when the
// nearest hit is on an object tagged "Flesh", `autoofffor` is false and the
// switch is on: the kit then sets its fire-held and fire-pressed flags.
bool autofire_fires(engine::World& world, const engine::Camera& main_camera, bool autoofffor);

// Hook 6: stores the ammo label's new text for AmmoBullets to show.
void ammo_text_changed(std::string_view text);

}  // namespace game::kit
