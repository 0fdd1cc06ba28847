// Console commands of the loading-screen package:
//   loading-load TARGET BOOL LOADING_SCENE   start a load (BOOL: manual activation)
//   loading-activate                         set the activation request
//   loading-status                           print status, target, progress and error
//   expect-loading STATUS                    fail unless the status is idle, loading,
//                                            waiting or failed
//   expect-loading-progress N                fail unless the progress is N
#include "engine/console/console.h"
#include "platform/loading/loading_screen.h"

namespace platform::loading {
namespace {

using engine::Console;
using engine::DataError;
using engine::ExpectationFailed;

void need(const Console::Args& args, size_t n, const char* usage) {
    if (args.size() < n) throw DataError(std::string("usage: ") + usage);
}

std::string status_line() {
    LoadingScreen& l = LoadingScreen::instance();
    std::string s = std::string("loading: ") + LoadingScreen::status_name(l.status()) +
                    ", target \"" + l.target() + "\", progress " + std::to_string(l.progress());
    if (!l.error().empty()) s += ", error: " + l.error();
    return s;
}

}  // namespace

void install_loading_commands() {
    Console::add_command("loading-load", "loading-load TARGET BOOL LOADING_SCENE",
                         "start a load (BOOL: manual activation)",
                         [](Console&, const Console::Args& a, std::string_view) {
                             const char* usage = "loading-load TARGET BOOL LOADING_SCENE";
                             need(a, 3, usage);
                             if (a[1] != "true" && a[1] != "false")
                                 throw DataError(std::string("usage: ") + usage + " (\"" + a[1] +
                                                 "\" is not true or false)");
                             LoadingScreen::instance().load(a[0], a[1] == "true", a[2]);
                         });
    Console::add_command("loading-activate", "loading-activate", "set the activation request",
                         [](Console&, const Console::Args&, std::string_view) {
                             LoadingScreen::instance().set_activation_request(true);
                         });
    Console::add_command(
        "loading-status", "loading-status", "print status, target, progress and error",
        [](Console& c, const Console::Args&, std::string_view) { c.print(status_line()); });
    Console::add_command(
        "expect-loading", "expect-loading idle|loading|waiting|failed",
        "fail unless the status is idle, loading, waiting or failed",
        [](Console&, const Console::Args& a, std::string_view) {
            need(a, 1, "expect-loading idle|loading|waiting|failed");
            const char* actual = LoadingScreen::status_name(LoadingScreen::instance().status());
            if (a[0] != "idle" && a[0] != "loading" && a[0] != "waiting" && a[0] != "failed")
                throw DataError("usage: expect-loading idle|loading|waiting|failed");
            if (a[0] != actual) throw ExpectationFailed(status_line() + ", expected " + a[0]);
        });
    Console::add_command(
        "expect-loading-progress", "expect-loading-progress N", "fail unless the progress is N",
        [](Console&, const Console::Args& a, std::string_view) {
            need(a, 1, "expect-loading-progress N");
            int want = 0;
            try {
                size_t used = 0;
                want = std::stoi(a[0], &used);
                if (used != a[0].size()) throw std::invalid_argument(a[0]);
            } catch (const std::exception&) {
                throw DataError("usage: expect-loading-progress N (a whole number)");
            }
            if (LoadingScreen::instance().progress() != want)
                throw ExpectationFailed(status_line() + ", expected progress " + a[0]);
        });
}

}  // namespace platform::loading
