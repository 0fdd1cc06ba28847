#pragma once
// The player's key and gamepad-button bindings: for every action one key (a
// keyboard key or mouse button) and at most one gamepad button, stored under
// "opt.key.<action>" and "opt.pad.<action>" as the key's or button's name.
//
// Binding a key that another action holds swaps the two (so no key ever drives
// two actions); bind_key returns the action that got the old key. Some actions
// also answer to fixed second keys (the arrows for moving, Left Ctrl for
// crouching, 1 2 3 for the weapons) unless that key is bound to another action.
// A stored name that is no key (or no button) reads as the default with one
// warning. Like the options, bindings are read from the store again only when it
// changed, so the per-frame reads are cheap and allocate nothing.
#include <optional>
#include <span>
#include <string_view>

#include "platform/input/gamepad.h"
#include "platform/input/keys.h"

namespace platform::options {

using platform::input::Key;
using platform::input::PadButton;

enum class Action : uint8_t {
    MoveForward, MoveBack, MoveLeft, MoveRight, Sprint, Crouch, Jump, Fire, Reload,
    SwitchWeapon, Knife, Sidearm, Aim, Autofire, Grenade, Menu, Pause, Console, Screenshot, FullScreen,
};
inline constexpr int action_count = int(Action::FullScreen) + 1;

struct ActionInfo {
    Action action;
    std::string_view name;   // "jump", "switch_weapon"...
    std::string_view title;  // "Jump", "Switch weapon"
    Key key;                 // the default key
    std::optional<PadButton> pad;  // the default button (none: the action has no button)
    std::optional<Key> second;     // a fixed second key
    std::optional<Key> third;
};

std::span<const ActionInfo> actions();
const ActionInfo& action_info(Action a);
// By name (case ignored).
std::optional<Action> find_action(std::string_view name);

Key key_of(Action a);
std::optional<PadButton> pad_of(Action a);
// The action `k` is bound to, if any.
std::optional<Action> action_of_key(Key k);

// Stores the binding; the action that held `k` before (now given `a`'s old key), if any.
std::optional<Action> bind_key(Action a, Key k);
std::optional<Action> bind_pad(Action a, PadButton b);
// Every binding back to its default (the stored bindings are removed).
void reset_bindings();

// This frame, through the touch-input package: the action's key or a free second key.
bool held(Action a);
bool pressed(Action a);
// The gamepad button bound to the action, this frame.
bool pad_held(Action a);
bool pad_pressed(Action a);

}  // namespace platform::options
