// Console commands that inject input headless. Injected events are latched at
// the start of the next frame, like a backend's.
//
//   key NAME          press NAME in the next frame and release it in the one after
//   key-down NAME     press NAME (held until key-up)
//   key-up NAME       release NAME
//   press X Y         touch 0 begins at screen pixel (X, Y) (bottom-left origin)
//   pointer X Y       the mouse, and touch 0 while it is down, move to (X, Y)
//   release X Y       touch 0 ends at (X, Y)
//   axis NAME VALUE   inject VALUE into the axis NAME ("Horizontal", "Mouse X"...)
//                     until it is set again
//   click PATH        press and release touch 0 at the centre of the interface
//                     element at PATH; steps the two frames it needs
#include <cmath>
#include <string>

#include "engine/console/console.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"
#include "platform/input/input.h"

namespace platform::input {
namespace {

using engine::Console;
using engine::DataError;
using engine::Vec2;

Key key_arg(const Console::Args& args, const std::string& usage) {
    if (args.size() != 1) throw DataError("usage: " + usage);
    if (auto k = key_from_name(args[0])) return *k;
    throw DataError("unknown key \"" + args[0] +
                    "\" (keys are named like R, LeftShift, Escape, "
                    "Space, Return, UpArrow, 0, Backquote, Mouse0)");
}

Vec2 point_arg(const Console::Args& args, const std::string& usage) {
    if (args.size() != 2) throw DataError("usage: " + usage);
    return {engine::console_number(args[0], usage), engine::console_number(args[1], usage)};
}

void click(Console& console, const std::string& path) {
    engine::SceneObject& target = console.object_at(path);
    auto* rt = target.get_component<engine::RectTransform>();
    if (!rt) throw DataError("click " + path + ": the object has no RectTransform");
    if (!target.active_in_hierarchy())
        throw engine::ExpectationFailed("click " + path + ": the object is not active");
    Input& in = Input::instance();
    if (in.touch_active_or_queued(0))
        throw DataError("click " + path + ": touch 0 is down; release it first");
    engine::World& world = console.world();
    Vec2 at = rt->world_center();
    in.touch_event(0, TouchPhase::Began, at);
    world.step_frames(1, console.frame_time);
    engine::SceneObject* hit = world.service<engine::Interface>().last_pressed_object();
    if (hit != &target && !(hit && hit->transform().is_child_of(target.transform())))
        engine::Log::warning("click " + path + ": the pointer landed on " +
                             (hit ? "\"" + hit->path() + "\"" : std::string("nothing")));
    in.touch_event(0, TouchPhase::Ended, at);
    world.step_frames(1, console.frame_time);
}

}  // namespace

void install_input_commands() {
    Console::add_command("key", "key NAME",
                         "press NAME in the next frame and release it in the one after",
                         [](Console&, const Console::Args& args, auto) {
                             Key k = key_arg(args, "key NAME");
                             Input::instance().key_event(k, true);
                             Input::instance().key_event(k, false, true);
                         });
    Console::add_command("key-down", "key-down NAME", "press NAME (held until key-up)",
                         [](Console&, const Console::Args& args, auto) {
                             Input::instance().key_event(key_arg(args, "key-down NAME"), true);
                         });
    Console::add_command("key-up", "key-up NAME", "release NAME",
                         [](Console&, const Console::Args& args, auto) {
                             Input::instance().key_event(key_arg(args, "key-up NAME"), false);
                         });
    Console::add_command(
        "press", "press X Y", "touch 0 begins at screen pixel (X, Y) (bottom-left origin)",
        [](Console&, const Console::Args& args, auto) {
            Input::instance().touch_event(0, TouchPhase::Began, point_arg(args, "press X Y"));
        });
    Console::add_command("release", "release X Y", "touch 0 ends at (X, Y)",
                         [](Console&, const Console::Args& args, auto) {
                             Input::instance().touch_event(0, TouchPhase::Ended,
                                                           point_arg(args, "release X Y"));
                         });
    Console::add_command("pointer", "pointer X Y",
                         "the mouse, and touch 0 while it is down, move to (X, Y)",
                         [](Console&, const Console::Args& args, auto) {
                             Vec2 p = point_arg(args, "pointer X Y");
                             Input& in = Input::instance();
                             in.mouse_moved(p);
                             if (in.touch_active_or_queued(0))
                                 in.touch_event(0, TouchPhase::Moved, p);
                         });
    Console::add_command(
        "axis", "axis NAME VALUE",
        "inject VALUE into the axis NAME (\"Horizontal\", \"Mouse X\"...) until it is set again",
        [](Console&, const Console::Args& args, auto) {
            const std::string usage = "axis NAME VALUE";
            if (args.size() < 2) throw DataError("usage: " + usage);
            std::string name = args[0];
            for (size_t i = 1; i + 1 < args.size(); ++i) name += " " + args[i];
            auto a = axis_from_name(name);
            if (!a)
                throw DataError("unknown axis \"" + name +
                                "\" (axes: Horizontal, Vertical, \"Mouse X\", \"Mouse Y\")");
            Input::instance().set_axis(*a, engine::console_number(args.back(), usage));
        });
    Console::add_command("click", "click PATH",
                         "press and release touch 0 at the centre of the interface element at "
                         "PATH; steps the two frames it needs",
                         [](Console& console, const Console::Args& args, auto) {
                             if (args.size() != 1) throw DataError("usage: click PATH");
                             click(console, args[0]);
                         });
}

}  // namespace platform::input
