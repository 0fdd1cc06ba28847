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

Key key_arg(const std::string& name) {
    if (auto k = key_from_name(name)) return *k;
    throw DataError("unknown key \"" + name +
                    "\" (keys are named like R, LeftShift, Escape, "
                    "Space, Return, UpArrow, 0, Backquote, Mouse0)");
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

void key(Console&, const Console::Args& args, std::string_view) {
    Key k = key_arg(args[0]);
    Input::instance().key_event(k, true);
    Input::instance().key_event(k, false, true);
}

void key_down(Console&, const Console::Args& args, std::string_view) {
    Input::instance().key_event(key_arg(args[0]), true);
}

void key_up(Console&, const Console::Args& args, std::string_view) {
    Input::instance().key_event(key_arg(args[0]), false);
}

void press(Console&, const Console::Args& args, std::string_view) {
    Input::instance().touch_event(0, TouchPhase::Began, Console::vec2_arg("press", args, 0));
}

void release(Console&, const Console::Args& args, std::string_view) {
    Input::instance().touch_event(0, TouchPhase::Ended, Console::vec2_arg("release", args, 0));
}

void pointer(Console&, const Console::Args& args, std::string_view) {
    Vec2 p = Console::vec2_arg("pointer", args, 0);
    Input& in = Input::instance();
    in.mouse_moved(p);
    if (in.touch_active_or_queued(0)) in.touch_event(0, TouchPhase::Moved, p);
}

// The axis name may be several words ("Mouse X" unquoted); the value is the last.
void axis(Console&, const Console::Args& args, std::string_view) {
    std::string name = args[0];
    for (size_t i = 1; i + 1 < args.size(); ++i) name += " " + args[i];
    auto a = axis_from_name(name);
    if (!a)
        throw DataError("unknown axis \"" + name +
                        "\" (axes: Horizontal, Vertical, \"Mouse X\", \"Mouse Y\")");
    Input::instance().set_axis(*a, Console::float_arg("axis", args.back()));
}

void click_at(Console& console, const Console::Args& args, std::string_view) {
    click(console, args[0]);
}

}  // namespace

void install_input_commands() {
    Console::add({"key", "key NAME", "press NAME in the next frame and release it in the one after",
                  1, 1, key});
    Console::add({"key-down", "key-down NAME", "press NAME (held until key-up)", 1, 1, key_down});
    Console::add({"key-up", "key-up NAME", "release NAME", 1, 1, key_up});
    Console::add({"press", "press X Y",
                  "touch 0 begins at screen pixel (X, Y) (bottom-left origin)", 2, 2, press});
    Console::add({"release", "release X Y", "touch 0 ends at (X, Y)", 2, 2, release});
    Console::add({"pointer", "pointer X Y",
                  "the mouse, and touch 0 while it is down, move to (X, Y)", 2, 2, pointer});
    Console::add(
        {"axis", "axis NAME VALUE",
         "inject VALUE into the axis NAME (\"Horizontal\", \"Mouse X\"...) until it is set "
         "again",
         2, SIZE_MAX, axis});
    Console::add({"click", "click PATH",
                  "press and release touch 0 at the centre of the interface element at PATH; "
                  "steps the two frames it needs",
                  1, 1, click_at});
}

}  // namespace platform::input
