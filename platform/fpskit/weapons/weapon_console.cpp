// Console commands of the player's weapons: fire, reload, switch and knife
// presses, and the weapon status (`help` has each one).
// The presses are injected into the first active FpsInput; the commands step
// no frames. Autofire is switched by the game's toggle: call its operations
// (call PATH PlayerPref.autofireonbtn).
#include <cmath>
#include <string>

#include "engine/console/console.h"
#include "engine/core/time.h"
#include "engine/scene/world.h"
#include "platform/fpskit/input/fps_input.h"
#include "platform/fpskit/weapons/weapon.h"
#include "platform/fpskit/weapons/weapon_switcher.h"

namespace fpskit {
namespace {

using engine::Console;
using engine::DataError;

template <typename T>
T* first_active(engine::World& world) {
    for (engine::SceneObject* root : world.roots())
        if (T* t = root->get_component_in_children<T>()) return t;
    return nullptr;
}

FpsInput& player_input(Console& c, const char* command) {
    FpsInput* in = first_active<FpsInput>(c.world());
    if (!in) throw DataError(std::string(command) + ": no active FpsInput in the scene");
    return *in;
}

// Adds presses to the injection; a longer hold keeps its length.
void press(FpsInput& in, int frames, void (*set)(InputState&)) {
    if (in.injected.frames <= 0) in.injected.state = InputState{};
    set(in.injected.state);
    if (in.injected.frames >= 0 && in.injected.frames < frames) in.injected.frames = frames;
}

// FRAMES is a positive whole number (default 1).
void fire(Console& c, const Console::Args& a, std::string_view) {
    const int frames =
        a.empty() ? 1
                  : Console::whole_arg("player-fire", a[0], 1, int(engine::max_frames_per_request));
    press(player_input(c, "player-fire"), frames, [](InputState& s) {
        s.fire_held = true;
        s.fire_pressed = true;
    });
}

void reload(Console& c, const Console::Args&, std::string_view) {
    press(player_input(c, "player-reload"), 1, [](InputState& s) { s.reload = true; });
}

void switch_weapon(Console& c, const Console::Args&, std::string_view) {
    press(player_input(c, "player-switch"), 1, [](InputState& s) { s.switch_weapon = true; });
}

void knife(Console& c, const Console::Args&, std::string_view) {
    press(player_input(c, "player-knife"), 1, [](InputState& s) { s.knife = true; });
}

void status(Console& c, const Console::Args&, std::string_view) {
    engine::World& w = c.world();
    std::string line;
    Weapon* rifle = first_active<Weapon>(w);
    WeaponSwitcher* sw = first_active<WeaponSwitcher>(w);
    const char* in_hand = rifle ? "rifle" : "none";
    if (sw && sw->knife && sw->rifle) {
        if (!rifle) rifle = sw->rifle->get_component<Weapon>();
        in_hand = sw->knife_out() ? "knife" : (sw->rifle->active_self() ? "rifle" : "none");
    }
    if (rifle) {
        line = "magazine " + std::to_string(rifle->magazine) + " spare " +
               std::to_string(rifle->spare) + " reloading " +
               (rifle->reloading() ? "true" : "false");
    } else {
        line = "no rifle";
    }
    c.print(line + " weapon " + in_hand);
}

}  // namespace

void install_weapon_commands() {
    Console::add({"player-fire", "player-fire [FRAMES]",
                  "hold fire for FRAMES frames (default 1) through the input", 0, 1, fire});
    Console::add({"player-reload", "player-reload", "press reload for one frame", 0, 0, reload});
    Console::add({"player-switch", "player-switch", "press the weapon switch for one frame", 0, 0,
                  switch_weapon});
    Console::add(
        {"player-knife", "player-knife", "press the knife toggle for one frame", 0, 0, knife});
    Console::add({"weapon-status", "weapon-status",
                  "print the rifle's magazine, spare rounds, reload state and the weapon in hand",
                  0, 0, status});
}

}  // namespace fpskit
