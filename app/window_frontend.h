#pragma once
// The window frontend (app/window) is a module of its own, fireteam_window.so
// beside the executable. It is loaded only for a run that wants a window, so a
// headless run neither loads the video, sound and GL libraries nor touches
// their devices. The module uses the engine and the game of the executable
// that loads it (the executable exports its symbols).
#include <functional>
#include <memory>

#include "app/options.h"

namespace engine {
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

// The module's one entry point: opens the window, or none (after a log line
// saying why).
using OpenWindowEntry = WindowRun* (*)(const Options& options);
inline constexpr const char* open_window_entry = "fireteam_open_window";

// A window when the options and the environment want one: --window forces it,
// --headless refuses it, otherwise a display must be there (DISPLAY or
// WAYLAND_DISPLAY). None (after a log line saying why) means run headless.
std::unique_ptr<WindowRun> open_window(const Options& options);

}  // namespace app
