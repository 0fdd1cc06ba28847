// Console commands that drive the gamepad headless. Like the other injected
// input, changes are latched at the start of the next frame. The pad counts only
// while connected (`pad-connect true`); the other commands do not connect it.
//
//   pad-connect true|false    the gamepad is connected or not
//   pad-axis NAME VALUE       set axis NAME (LeftX, LeftY, RightX, RightY,
//                             TriggerLeft, TriggerRight) until it is set again;
//                             sticks clamp to -1..1, triggers to 0..1
//   pad-button NAME           press button NAME in the next frame and release it
//                             in the one after
//   pad-button-down NAME      press button NAME (held until pad-button-up)
//   pad-button-up NAME        release button NAME
#include <cmath>
#include <string>

#include "engine/console/console.h"
#include "platform/input/input.h"

namespace platform::input {
namespace {

using engine::Console;
using engine::DataError;

Gamepad& pad() {
    return Input::instance().gamepad();
}

std::string button_list() {
    std::string out;
    for (int i = 0; i < pad_button_count; ++i) {
        if (i) out += ", ";
        out += pad_button_name(PadButton(i));
    }
    return out;
}

std::string axis_list() {
    std::string out;
    for (int i = 0; i < pad_axis_count; ++i) {
        if (i) out += ", ";
        out += pad_axis_name(PadAxis(i));
    }
    return out;
}

PadButton button_arg(const std::string& name) {
    if (auto b = pad_button_from_name(name)) return *b;
    throw DataError("unknown gamepad button \"" + name + "\" (buttons: " + button_list() + ")");
}

void connect(Console&, const Console::Args& args, std::string_view) {
    pad().set_connected(Console::bool_arg("pad-connect", args[0]));
}

void axis(Console&, const Console::Args& args, std::string_view) {
    auto a = pad_axis_from_name(args[0]);
    if (!a) throw DataError("unknown gamepad axis \"" + args[0] + "\" (axes: " + axis_list() + ")");
    pad().set_axis(*a, Console::float_arg("pad-axis", args[1]));
}

void button(Console&, const Console::Args& args, std::string_view) {
    PadButton b = button_arg(args[0]);
    pad().set_button(b, true);
    pad().set_button(b, false, true);
}

void button_down(Console&, const Console::Args& args, std::string_view) {
    pad().set_button(button_arg(args[0]), true);
}

void button_up(Console&, const Console::Args& args, std::string_view) {
    pad().set_button(button_arg(args[0]), false);
}

}  // namespace

void install_gamepad_commands() {
    Console::add({"pad-connect", "pad-connect true|false", "connect or disconnect the gamepad", 1,
                  1, connect});
    Console::add(
        {"pad-axis", "pad-axis NAME VALUE",
         "set axis NAME (LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight) until it "
         "is set again; sticks clamp to -1..1, triggers to 0..1",
         2, 2, axis});
    Console::add({"pad-button", "pad-button NAME",
                  "press button NAME in the next frame and release it in the one after", 1, 1,
                  button});
    Console::add({"pad-button-down", "pad-button-down NAME",
                  "press button NAME (held until pad-button-up)", 1, 1, button_down});
    Console::add({"pad-button-up", "pad-button-up NAME", "release button NAME", 1, 1, button_up});
}

}  // namespace platform::input
