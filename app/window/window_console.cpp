// Console commands of the window itself (they need the window; headless they
// refuse): screenshots, the window's size, the in-game console, gizmos, the
// frame statistics, the render quality and scale. The pixel checks live in
// window_pixel_checks.cpp, the SDL input commands in window_input_console.cpp.
#include "app/window/window_console.h"

#include <cstdio>
#include <string>

#include "engine/console/console.h"
#include "engine/render/application.h"
#include "platform/options/options.h"

namespace app::window {

using engine::Console;
using engine::DataError;

// Refuses by throwing, so handlers can use the returned reference without a check of their own.
Frontend& console_frontend(std::string_view command) {
    if (Frontend* f = Frontend::active()) return *f;
    throw DataError(std::string(command) + " needs the window (run with --window on a display)");
}

// The window is checked first, so headless the message is about the window and not about the
// frame. A resize clears the flag, so a command using this right after one is refused until
// another frame is drawn.
Frontend& console_frame(std::string_view command) {
    Frontend& f = console_frontend(command);
    if (!f.window().has_frame())
        throw DataError(std::string(command) + ": no frame drawn yet (step a frame)");
    return f;
}

namespace {

void screenshot(Console&, const Console::Args& args, std::string_view) {
    // The frame is required because a new target holds nothing but the clear colour.
    if (!console_frame("screenshot").screenshot(args[0]))
        throw DataError("screenshot: cannot write " + args[0]);
}

void window_size(Console&, const Console::Args& args, std::string_view) {
    // Both sizes are parsed before the frontend is looked up, so a bad number is reported even
    // when headless.
    int w = Console::whole_arg("window-size", args[0], 16, 16384);
    int h = Console::whole_arg("window-size", args[1], 16, 16384);
    console_frontend("window-size").resize(w, h);
}

void console_overlay(Console&, const Console::Args& args, std::string_view) {
    // word_arg gives the position of the word in the list: "close" is 0 and "open" is 1, so
    // comparing with 1 means open.
    bool open = Console::word_arg("console-overlay", args[0], {"close", "open"}) == 1;
    console_frontend("console-overlay").console_overlay().set_open(open);
}

void gizmos(Console&, const Console::Args& args, std::string_view) {
    console_frontend("gizmos").set_gizmos(Console::on_off_arg("gizmos", args[0]));
}

void render_quality(Console& c, const Console::Args&, std::string_view) {
    // Called only for its checks; the level itself comes from the application, not from the
    // window.
    console_frame("render-quality");
    int level = engine::Application::instance().render_quality();
    c.print("render quality " + std::to_string(level) + " (" +
            std::string(platform::options::quality_name(level)) + ")");
}

// Without an argument the share of the window's size the 3D pass draws at;
// "auto" hands it back to the auto quality, a number from 0.25 to 1 fixes it.
void render_scale(Console& c, const Console::Args& args, std::string_view) {
    // Reading the scale needs a drawn frame, while setting it further down needs only the window.
    if (args.empty()) {
        char text[32];
        std::snprintf(text, sizeof text, "render scale %.2f",
                      double(console_frame("render-scale").render_scale()));
        c.print(text);
        return;
    }
    Frontend& f = console_frontend("render-scale");
    // Zero stands for auto in set_render_scale. The smallest number accepted below is 0.25, so a
    // typed scale cannot be mistaken for it.
    if (args[0] == "auto")
        f.set_render_scale(0);
    else
        f.set_render_scale(float(Console::number_arg("render-scale", args[0], 0.25, 1.0)));
}

void render_flat(Console&, const Console::Args& args, std::string_view) {
    // The argument is read before the frontend is asked for, as in window-size.
    bool on = Console::on_off_arg("render-flat", args[0]);
    console_frontend("render-flat").scene_renderer().set_flat_reference(on);
}

void frame_stats(Console& c, const Console::Args& args, std::string_view) {
    // The emptiness test comes first because args[0] does not exist without an argument. "reset"
    // is the only word in the list, so its position is 0.
    bool reset = !args.empty() && Console::word_arg("frame-stats", args[0], {"reset"}) == 0;
    Frontend& f = console_frontend("frame-stats");
    if (reset)
        f.reset_stats();
    else
        c.print(f.stats_text());
}

}  // namespace

// The flag makes repeated calls harmless: the second one returns before adding anything. It also
// covers the two installers called at the end, of which the input one has no such guard itself.
void install_window_commands() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Each entry holds the name, the usage line, the help text, the fewest and most arguments, and
    // the handler. The handlers index `args` without checking its size, so these counts must agree
    // with them: screenshot reads args[0] and has 1, 1.
    Console::add(
        {"screenshot", "screenshot FILE", "write the last frame as PNG", 1, 1, screenshot});
    Console::add({"window-size", "window-size W H", "resize the window (the screen size follows)",
                  2, 2, window_size});
    Console::add({"console-overlay", "console-overlay open|close",
                  "show or hide the in-game console", 1, 1, console_overlay});
    Console::add({"gizmos", "gizmos on|off", "draw the gizmo pass or not", 1, 1, gizmos});
    Console::add({"render-quality", "render-quality",
                  "print the render quality in use: \"render quality N (name)\"", 0, 0,
                  render_quality});
    // The minimum of 0 is what lets the handler be reached with empty `args`, its printing case;
    // frame-stats relies on the same.
    Console::add({"render-scale", "render-scale [S|auto]",
                  "print the share of the window's size the 3D pass draws at (\"render scale "
                  "0.80\"), or fix it (0.25 to 1), or hand it back to the auto quality",
                  0, 1, render_scale});
    Console::add({"render-flat", "render-flat on|off",
                  "draw the flat-lit pass the lowest quality is measured against (no texture, sky "
                  "or shadows), or the quality again",
                  1, 1, render_flat});
    Console::add({"frame-stats", "frame-stats [reset]",
                  "print the frame time split and the scene's draws and triangles per frame so far "
                  "(or start afresh)",
                  0, 1, frame_stats});
    // These groups define their handlers in their own sources and use console_frontend and
    // console_frame for the same refusals.
    install_pixel_checks();
    install_window_input_commands();
}

}  // namespace app::window
