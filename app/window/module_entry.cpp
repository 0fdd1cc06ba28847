// The window module's entry point, looked up by the executable (app/window_frontend.h).
#include <memory>
#include <utility>

#include "app/window/frontend.h"
#include "app/window_frontend.h"

namespace app::window {
namespace {

// Adapts a window to the interface the executable calls; it owns the window, so the window lives
// until the runner is deleted.
class WindowRunner final : public WindowRun {
public:
    explicit WindowRunner(std::unique_ptr<Window> window) : window_(std::move(window)) {}
    int run(const Options& options, engine::World& world) override {
        return run_window(*window_, options, world);
    }
    int run_until(const Options& options, engine::World& world,
                  std::function<bool()> done) override {
        return run_window_until(*window_, options, world, std::move(done));
    }

private:
    std::unique_ptr<Window> window_;
};

}  // namespace
}  // namespace app::window

extern "C" app::WindowRun* fireteam_open_window(const app::Options& options) {
    // Comes first, so the commands are installed even when no window opens.
    app::window::install_window_commands();
    std::unique_ptr<app::window::Window> window = app::window::open_window(options);
    // Ownership leaves through a raw pointer, which the caller must delete; null means that no
    // window was opened.
    return window ? new app::window::WindowRunner(std::move(window)) : nullptr;
}
