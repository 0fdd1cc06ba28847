// Console commands of the player's weapons: fire, reload, switch, knife,
// pistol and aim presses, and the weapon status (`help` has each one).
// The presses are injected into the first active FpsInput; the commands step
// no frames. Autofire is switched by the game's toggle: call its operations
// (call PATH PlayerPref.autofireonbtn).
#include <string>

#include "engine/console/console.h"
#include "engine/core/time.h"
#include "engine/scene/world.h"
#include "platform/fpskit/input/fps_input.h"
#include "platform/fpskit/weapons/weapon.h"
#include "platform/fpskit/weapons/weapon_switcher.h"
#include "platform/options/options.h"

namespace fpskit {
namespace {

using engine::Console;
using engine::DataError;

// Walks the world's root objects in their order and stops at the first one with a T on itself or
// below it, so with several in the scene the earlier root wins. Null means no root has one, and
// the callers have to handle that.
template <typename T>
T* first_active(engine::World& world) {
    for (engine::SceneObject* root : world.roots())
        if (T* t = root->get_component_in_children<T>()) return t;
    return nullptr;
}

// Never returns without an input: a scene that has none ends the command with an error naming it,
// so the handlers use the reference unchecked.
FpsInput& player_input(Console& c, const char* command) {
    FpsInput* in = first_active<FpsInput>(c.world());
    if (!in) throw DataError(std::string(command) + ": no active FpsInput in the scene");
    return *in;
}

// Adds presses to the injection; a longer hold keeps its length.
void press(FpsInput& in, int frames, void (*set)(InputState&)) {
    // With no frames left to run, the state starts blank, so buttons of an earlier command do not
    // come back. While an injection is still running its state is kept and the new press joins it:
    // a reload during a long fire leaves the trigger held.
    if (in.injected.frames <= 0) in.injected.state = InputState{};
    set(in.injected.state);
    // The count only grows: with 10 frames left a one-frame press leaves 10, with 3 left a
    // five-frame press makes it 5. A negative count is left as it is.
    if (in.injected.frames >= 0 && in.injected.frames < frames) in.injected.frames = frames;
}

// FRAMES is a positive whole number (default 1).
int frames_arg(const Console::Args& a, const char* command) {
    return a.empty() ? 1 : Console::whole_arg(command, a[0], 1, int(engine::max_frames_per_request));
}

void fire(Console& c, const Console::Args& a, std::string_view) {
    press(player_input(c, "player-fire"), frames_arg(a, "player-fire"), [](InputState& s) {
        // Both flags are needed: an automatic gun fires while the trigger is held, one that is not
        // automatic fires on the press.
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

void pistol(Console& c, const Console::Args&, std::string_view) {
    press(player_input(c, "player-pistol"), 1, [](InputState& s) { s.sidearm = true; });
}

// Held for FRAMES frames; with the aim mode "toggle" one press turns the sights on or off.
void aim(Console& c, const Console::Args& a, std::string_view) {
    namespace opt = platform::options;
    // In the toggle mode a single press already changes the sights, so the length is fixed at one
    // frame and a FRAMES argument is not even parsed.
    bool toggle = opt::choice(opt::Id::AimMode) == opt::aim_toggle;
    const int frames = toggle ? 1 : frames_arg(a, "player-aim");
    press(player_input(c, "player-aim"), frames, [](InputState& s) {
        s.aim_held = true;
        s.aim_pressed = true;
    });
}

void status(Console& c, const Console::Args&, std::string_view) {
    engine::World& w = c.world();
    std::string line;
    Weapon* gun = first_active<Weapon>(w);
    WeaponSwitcher* sw = first_active<WeaponSwitcher>(w);
    const char* in_hand = gun ? "rifle" : "none";
    // Both objects must be set before asking the switcher what is out, as its checks dereference
    // the knife and the rifle. Otherwise the first gun found above stands.
    if (sw && sw->knife && sw->rifle) {
        // Starts from the rifle even when it is put away, so with the knife out the line still
        // shows the rifle's rounds. The pistol replaces it only while it is out.
        gun = sw->gun(WeaponSlot::Rifle);
        if (Weapon* p = sw->pistol_out() ? sw->gun(WeaponSlot::Pistol) : nullptr) gun = p;
        // Asks for each weapon in turn instead of using in_hand(), which answers Rifle even when
        // nothing is active; here that case prints "none".
        in_hand = sw->pistol_out()           ? "pistol"
                  : sw->knife_out()          ? "knife"
                  : sw->rifle->active_self() ? "rifle"
                                             : "none";
    }
    if (gun) {
        line = "magazine " + std::to_string(gun->magazine) + " spare " +
               std::to_string(gun->spare) + " reloading " +
               (gun->reloading() ? "true" : "false");
    } else {
        line = "no gun";
    }
    // The weapon is printed with or without a gun, for example "magazine 12 spare 90 reloading
    // false weapon knife".
    c.print(line + " weapon " + in_hand);
}

}  // namespace

// The two numbers before each handler are the fewest and the most arguments it takes, so the
// handlers with 0, 0 ignore theirs.
void install_weapon_commands() {
    Console::add({"player-fire", "player-fire [FRAMES]",
                  "hold fire for FRAMES frames (default 1) through the input", 0, 1, fire});
    Console::add({"player-reload", "player-reload", "press reload for one frame", 0, 0, reload});
    Console::add({"player-switch", "player-switch", "press the weapon switch for one frame", 0, 0,
                  switch_weapon});
    Console::add(
        {"player-knife", "player-knife", "press the knife toggle for one frame", 0, 0, knife});
    Console::add({"player-pistol", "player-pistol",
                  "press the pistol toggle (the pistol, or back to the rifle) for one frame", 0, 0,
                  pistol});
    Console::add({"player-aim", "player-aim [FRAMES]",
                  "hold aim down sights for FRAMES frames (default 1; one press in the toggle mode)",
                  0, 1, aim});
    Console::add({"weapon-status", "weapon-status",
                  "print the gun's magazine, spare rounds, reload state and the weapon in hand",
                  0, 0, status});
}

}  // namespace fpskit
