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

}  // namespace

void install_options_commands() {
    Console::add_command("option", "option NAME [VALUE]", "print the option's value",
                         [](Console& c, const Console::Args& args, auto) {
                             if (args.empty() || args.size() > 2)
                                 throw DataError("usage: option NAME [VALUE]");
                             const Option& o = option_arg(args[0]);
                             if (args.size() == 2) set(o.id, parse(o, args[1]));
                             c.print(std::string(o.name) + " " + text(o.id));
                         });
    Console::add_command("options", "options", "print every option with its value and range",
                         [](Console& c, const Console::Args& args, auto) {
                             if (!args.empty()) throw DataError("usage: options");
                             for (const Option& o : all())
                                 c.print(std::string(o.section) + " " + std::string(o.name) + " " +
                                         text(o.id) + " (" + range_text(o) + ")");
                         });
    Console::add_command(
        "expect-option", "expect-option NAME VALUE", "fail unless the option holds VALUE",
        [](Console&, const Console::Args& args, auto) {
            if (args.size() != 2) throw DataError("usage: expect-option NAME VALUE");
            const Option& o = option_arg(args[0]);
            float want = parse(o, args[1]);
            float have = number(o.id);
            if (want != have)
                throw engine::ExpectationFailed("option " + std::string(o.name) + " is " +
                                                text(o.id) + ", not " + args[1]);
        });
    Console::add_command("bind", "bind ACTION KEY", "bind a key (a conflict is swapped; printed)",
                         [](Console& c, const Console::Args& args, auto) {
                             if (args.size() != 2) throw DataError("usage: bind ACTION KEY");
                             Action a = action_arg(args[0]);
                             auto k = input::key_from_name(args[1]);
                             if (!k) throw DataError("no key \"" + args[1] + "\"");
                             auto swapped = bind_key(a, *k);
                             c.print(binding_text(a));
                             if (swapped) c.print("swapped: " + binding_text(*swapped));
                         });
    Console::add_command("bind-pad", "bind-pad ACTION BUTTON", "bind a gamepad button",
                         [](Console& c, const Console::Args& args, auto) {
                             if (args.size() != 2) throw DataError("usage: bind-pad ACTION BUTTON");
                             Action a = action_arg(args[0]);
                             auto b = input::pad_button_from_name(args[1]);
                             if (!b) throw DataError("no gamepad button \"" + args[1] + "\"");
                             auto swapped = bind_pad(a, *b);
                             c.print(binding_text(a));
                             if (swapped) c.print("swapped: " + binding_text(*swapped));
                         });
    Console::add_command("bindings", "bindings", "print every action with its key and button",
                         [](Console& c, const Console::Args&, auto) {
                             for (const ActionInfo& a : actions()) c.print(binding_text(a.action));
                         });
    Console::add_command("bindings-reset", "bindings-reset",
                         "put every binding back to its default",
                         [](Console&, const Console::Args&, auto) { reset_bindings(); });
    Console::add_command(
        "expect-binding", "expect-binding ACTION KEY", "fail unless the action's key is KEY",
        [](Console&, const Console::Args& args, auto) {
            if (args.size() != 2) throw DataError("usage: expect-binding ACTION KEY");
            Action a = action_arg(args[0]);
            auto k = input::key_from_name(args[1]);
            if (!k) throw DataError("no key \"" + args[1] + "\"");
            if (key_of(a) != *k)
                throw engine::ExpectationFailed("action " + args[0] + " is bound to " +
                                                std::string(input::key_name(key_of(a))) + ", not " +
                                                args[1]);
        });
    Console::add_command(
        "expect-focus", "expect-focus PATH|none", "fail unless the menus' focused item is PATH",
        [](Console& c, const Console::Args& args, auto) {
            if (args.size() != 1) throw DataError("usage: expect-focus PATH|none");
            engine::SceneObject* f = c.world().service<MenuStack>().focused();
            std::string have = f ? f->path() : "none";
            if (have != args[0])
                throw engine::ExpectationFailed("the focus is on " + have + ", not " + args[0]);
        });
}

}  // namespace platform::options
