#include "app/window_frontend.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"

namespace app {
namespace {

bool display_present() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

// fireteam_window.so in the executable's folder.
std::string module_path() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::path("fireteam_window.so")
               : exe.parent_path() / "fireteam_window.so").string();
}

}  // namespace

std::unique_ptr<WindowRun> open_window(const Options& opt) {
    if (opt.headless) return nullptr;
    if (!opt.window && !display_present()) {
        engine::Log::info("No display (DISPLAY and WAYLAND_DISPLAY are unset); running headless");
        return nullptr;
    }
    // Without a display SDL would open an offscreen window nobody sees; a video
    // driver asked for by name (SDL_VIDEODRIVER=offscreen) is still tried.
    const char* driver_wanted = std::getenv("SDL_VIDEODRIVER");
    if (!display_present() && !(driver_wanted && *driver_wanted)) {
        engine::Log::warning(
            "--window: no display (DISPLAY and WAYLAND_DISPLAY are unset), so no window can "
            "be seen; running headless");
        return nullptr;
    }
    const std::string path = module_path();
    // Kept loaded for the run: the frontend's console commands and objects live in it.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!module) {
        const char* why = ::dlerror();
        engine::Log::warning("Cannot load the window frontend (" + std::string(why ? why : path) +
                             "); running headless");
        return nullptr;
    }
    auto entry = reinterpret_cast<OpenWindowEntry>(::dlsym(module, open_window_entry));
    if (!entry) {
        engine::Log::warning("Cannot load the window frontend (" + path + " has no " +
                             open_window_entry + "); running headless");
        return nullptr;
    }
    return std::unique_ptr<WindowRun>(entry(opt));
}

}  // namespace app
