// Console commands for the player's options and bindings:
//
//   option NAME                  print the option's value
//   option NAME VALUE            set it (stored at once, applied at once)
//   options                      print every option with its value and range
//   expect-option NAME VALUE     fail unless the option holds VALUE
//   bind ACTION KEY              bind a key (a conflict is swapped; printed)
//   bind-pad ACTION BUTTON       bind a gamepad button
//   bindings                     print every action with its key and button
//   bindings-reset               every binding back to its default
//   expect-binding ACTION KEY    fail unless the action's key is KEY
//   expect-focus PATH|none       fail unless the menus' focused item is PATH
//
// NAME is the option's name ("mouse_sensitivity") or its stored key
// ("opt.mouse_sensitivity").
#include <optional>
#include <string>

#include "engine/console/console.h"
#include "engine/scene/world.h"
#include "engine/types/data_error.h"
#include "platform/options/bindings.h"
#include "platform/options/menu_screen.h"
#include "platform/options/options.h"

namespace platform::options {
namespace {

using engine::Console;
using engine::DataError;

// The reference points into the static option table, so the command handlers can hold it freely.
// An unknown name raises an error that lists the valid names, which spares the user a separate
// look at "options".
const Option& option_arg(const std::string& name) {
    if (const Option* o = find(name)) return *o;
    std::string names;
    for (const Option& o : all()) names += (names.empty() ? "" : ", ") + std::string(o.name);
    throw DataError("no option \"" + name + "\" (options: " + names + ")");
}

Action action_arg(const std::string& name) {
    if (auto a = find_action(name)) return *a;
    std::string names;
    for (const ActionInfo& a : actions())
        names += (names.empty() ? "" : ", ") + std::string(a.name);
    throw DataError("no action \"" + name + "\" (actions: " + names + ")");
}

// Builds the action's name, a space and its key, followed by " / pad " and the button. The pad
// part is left out when the action has no gamepad button, while the key part is written in every
// case.
std::string binding_text(Action a) {
    std::string s(action_info(a).name);
    s += " ";
    s += input::key_name(key_of(a));
    if (auto b = pad_of(a)) {
        s += " / pad ";
        s += input::pad_button_name(*b);
    }
    return s;
}

input::Key key_arg(const std::string& name) {
    if (auto k = input::key_from_name(name)) return *k;
    throw DataError("no key \"" + name + "\"");
}

void print_swap(Console& c, Action a, std::optional<Action> swapped) {
    c.print(binding_text(a));
    if (swapped) c.print("swapped: " + binding_text(*swapped));
}

void show_option(Console& c, const Console::Args& args, std::string_view) {
    const Option& o = option_arg(args[0]);
    if (args.size() == 2) set(o.id, parse(o, args[1]));
    c.print(std::string(o.name) + " " + text(o.id));
}

void print_options(Console& c, const Console::Args&, std::string_view) {
    for (const Option& o : all())
        c.print(std::string(o.section) + " " + std::string(o.name) + " " + text(o.id) + " (" +
                range_text(o) + ")");
}

void expect_option(Console&, const Console::Args& args, std::string_view) {
    const Option& o = option_arg(args[0]);
    float want = parse(o, args[1]);
    float have = number(o.id);
    if (want != have)
        throw engine::ExpectationFailed("option " + std::string(o.name) + " is " + text(o.id) +
                                        ", not " + args[1]);
}

void bind(Console& c, const Console::Args& args, std::string_view) {
    Action a = action_arg(args[0]);
    print_swap(c, a, bind_key(a, key_arg(args[1])));
}

void bind_button(Console& c, const Console::Args& args, std::string_view) {
    Action a = action_arg(args[0]);
    auto b = input::pad_button_from_name(args[1]);
    if (!b) throw DataError("no gamepad button \"" + args[1] + "\"");
    print_swap(c, a, bind_pad(a, *b));
}

void print_bindings(Console& c, const Console::Args&, std::string_view) {
    for (const ActionInfo& a : actions()) c.print(binding_text(a.action));
}

void reset(Console&, const Console::Args&, std::string_view) {
    reset_bindings();
}

void expect_binding(Console&, const Console::Args& args, std::string_view) {
    Action a = action_arg(args[0]);
    input::Key k = key_arg(args[1]);
    if (key_of(a) != k)
        throw engine::ExpectationFailed("action " + args[0] + " is bound to " +
                                        std::string(input::key_name(key_of(a))) + ", not " +
                                        args[1]);
}

void expect_focus(Console& c, const Console::Args& args, std::string_view) {
    engine::SceneObject* f = c.world().service<MenuStack>().focused();
    std::string have = f ? f->path() : "none";
    if (have != args[0])
        throw engine::ExpectationFailed("the focus is on " + have + ", not " + args[0]);
}

}  // namespace

void install_options_commands() {
    Console::add({"option", "option NAME [VALUE]", "print the option's value (or set it first)", 1,
                  2, show_option});
    Console::add(
        {"options", "options", "print every option with its value and range", 0, 0, print_options});
    Console::add({"expect-option", "expect-option NAME VALUE", "fail unless the option holds VALUE",
                  2, 2, expect_option});
    Console::add(
        {"bind", "bind ACTION KEY", "bind a key (a conflict is swapped; printed)", 2, 2, bind});
    Console::add(
        {"bind-pad", "bind-pad ACTION BUTTON", "bind a gamepad button", 2, 2, bind_button});
    Console::add({"bindings", "bindings", "print every action with its key and button", 0, 0,
                  print_bindings});
    Console::add(
        {"bindings-reset", "bindings-reset", "put every binding back to its default", 0, 0, reset});
    Console::add({"expect-binding", "expect-binding ACTION KEY",
                  "fail unless the action's key is KEY", 2, 2, expect_binding});
    Console::add({"expect-focus", "expect-focus PATH|none",
                  "fail unless the menus' focused item is PATH", 1, 1, expect_focus});
}

}  // namespace platform::options
