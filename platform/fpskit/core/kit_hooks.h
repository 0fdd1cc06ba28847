#pragma once
// The shooter kit's six reports to the mission layer, as a table of calls the
// kit owns. The game fills the table at its install (game/kit); until then, and
// in a program without the game, every call does nothing and answers no (the
// kill-camera test fails, autofire never fires): the kit carries on as it does
// without a live mission controller or gameplay interface. Each call is made by
// the kit at the moment named here, in the order given relative to the kit's
// own steps.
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
#include <string_view>

namespace engine {
class Camera;
class World;
}  // namespace engine

namespace fpskit {

struct KitHooks {
    // Hook 1. True when the kill camera and the slow motion on death are due.
    bool (*character_died)(bool dealt_by_player, float slow_motion_chance) =
        [](bool, float) { return false; };
    // Hook 2, step 1: the log line of the player's death.
    void (*player_death_logged)() = [] {};
    // Hook 2, step 3: the player's death reported to the mission controller.
    void (*player_died)() = [] {};
    // Hook 3: restart reported to the mission controller.
    void (*restart_chosen)() = [] {};
    // Hook 4: the reload indicator shown.
    void (*reload_attempted)() = [] {};
    // Hook 5, step 1: whether autofire is held off this frame; `range` is the
    // input component's autofire reach.
    bool (*autofire_begin)(engine::World& world, int range) = [](engine::World&, int) {
        return false;
    };
    // Hook 5, step 4: true when autofire fires this frame (the kit then sets its
    // fire-held and fire-pressed flags).
    bool (*autofire_fires)(engine::World& world, const engine::Camera& main_camera,
                           bool autoofffor) = [](engine::World&, const engine::Camera&, bool) {
        return false;
    };
    // Hook 6: the ammo label's new text.
    void (*ammo_text_changed)(std::string_view text) = [](std::string_view) {};
};

// The table the kit calls (the defaults until the game fills it).
KitHooks& kit_hooks();

}  // namespace fpskit
