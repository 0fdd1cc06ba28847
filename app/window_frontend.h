#pragma once
// The window frontend (app/window) is a module of its own, fireteam_window.so
// beside the executable. It is loaded only for a run that wants a window, so a
// headless run neither loads the video, sound and GL libraries nor touches
// their devices. The module uses the engine and the game of the executable
// that loads it (the executable exports its symbols).
#include <functional>
#include <memory>
#include <string>

#include "app/options.h"

namespace engine {
class Camera;
class World;
}

namespace app {

// An open window, ready to run a world.
class WindowRun {
public:
    virtual ~WindowRun() = default;
    // Runs the world in the window as the options say; the exit status of the run.
    virtual int run(const Options& options, engine::World& world) = 0;
    // The same, ending also once `done` says so after a frame (the autopilot's run).
    virtual int run_until(const Options& options, engine::World& world,
                          std::function<bool()> done) = 0;
};

// A world the window shows for a while in place of the one it runs (the
// kill-cam's replay), through two calls:
//  - `show`, set by the window while it is open: whoever shows a world calls it
//    with the world (and again with none before that world goes); from then on
//    the window draws each frame that world steps, from `view` when set (a
//    camera of that world, enabled or not) else from the world's own cameras,
//    with `caption` at the foot of the screen and none of the world's interface;
//  - `step`, set by whoever shows a world when the window's own loop should
//    drive it: the window then calls it once a frame with the frame's real
//    delta instead of stepping its world; it latches the input, steps the shown
//    world when due and answers false once the show is over.
struct ShownWorld {
    std::function<void(engine::World* world, const engine::Camera* view, const std::string& caption)> show;
    std::function<bool(float real_delta)> step;
};
ShownWorld& shown_world();

// The module's one entry point: opens the window, or none (after a log line
// saying why).
using OpenWindowEntry = WindowRun* (*)(const Options& options);
inline constexpr const char* open_window_entry = "fireteam_open_window";

// A window when the options and the environment want one: --window forces it,
// --headless refuses it, otherwise a display must be there (DISPLAY or
// WAYLAND_DISPLAY). None (after a log line saying why) means run headless.
std::unique_ptr<WindowRun> open_window(const Options& options);

}  // namespace app
