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

PadButton button_arg(const Console::Args& args, const std::string& usage) {
    if (args.size() != 1) throw DataError("usage: " + usage);
    if (auto b = pad_button_from_name(args[0])) return *b;
    throw DataError("unknown gamepad button \"" + args[0] + "\" (buttons: " + button_list() + ")");
}

}  // namespace

void install_gamepad_commands() {
    Console::add_command("pad-connect", "pad-connect true|false",
                         "connect or disconnect the gamepad",
                         [](Console&, const Console::Args& args, auto) {
                             const std::string usage = "usage: pad-connect true|false";
                             if (args.size() != 1) throw DataError(usage);
                             if (args[0] == "true" || args[0] == "1")
                                 pad().set_connected(true);
                             else if (args[0] == "false" || args[0] == "0")
                                 pad().set_connected(false);
                             else
                                 throw DataError(usage);
                         });
    Console::add_command("pad-axis", "pad-axis NAME VALUE",
                         "set axis NAME (LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight) "
                         "until it is set again; sticks clamp to -1..1, triggers to 0..1",
                         [](Console&, const Console::Args& args, auto) {
                             const std::string usage = "pad-axis NAME VALUE";
                             if (args.size() != 2) throw DataError("usage: " + usage);
                             auto a = pad_axis_from_name(args[0]);
                             if (!a)
                                 throw DataError("unknown gamepad axis \"" + args[0] +
                                                 "\" (axes: " + axis_list() + ")");
                             pad().set_axis(*a, engine::console_number(args[1], usage));
                         });
    Console::add_command("pad-button", "pad-button NAME",
                         "press button NAME in the next frame and release it in the one after",
                         [](Console&, const Console::Args& args, auto) {
                             PadButton b = button_arg(args, "pad-button NAME");
                             pad().set_button(b, true);
                             pad().set_button(b, false, true);
                         });
    Console::add_command("pad-button-down", "pad-button-down NAME",
                         "press button NAME (held until pad-button-up)",
                         [](Console&, const Console::Args& args, auto) {
                             pad().set_button(button_arg(args, "pad-button-down NAME"), true);
                         });
    Console::add_command("pad-button-up", "pad-button-up NAME", "release button NAME",
                         [](Console&, const Console::Args& args, auto) {
                             pad().set_button(button_arg(args, "pad-button-up NAME"), false);
                         });
}

}  // namespace platform::input
