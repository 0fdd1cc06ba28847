// Console commands of the loading-screen package: start a load, request its
// activation, print and check its status and progress (`help` has each one).
#include <cmath>
#include <string>

#include "engine/console/console.h"
#include "platform/loading/loading_screen.h"

namespace platform::loading {
namespace {

using engine::Console;
using engine::DataError;
using engine::ExpectationFailed;

// Shared by the status command and the failed expectations, so a failure shows the full state.
// Reading it makes the instance if there is none; before a first load it gives: loading: idle,
// target "", progress 0.
std::string status_line() {
    LoadingScreen& l = LoadingScreen::instance();
    std::string s = std::string("loading: ") + LoadingScreen::status_name(l.status()) +
                    ", target \"" + l.target() + "\", progress " + std::to_string(l.progress());
    if (!l.error().empty()) s += ", error: " + l.error();
    return s;
}

// The handler indexes three arguments unchecked, relying on the counts given at registration.
// Without a world, load() logs an error and returns, so the command itself does not throw for
// that.
void load(Console&, const Console::Args& a, std::string_view) {
    LoadingScreen::instance().load(a[0], Console::bool_arg("loading-load", a[1]), a[2]);
}

void activate(Console&, const Console::Args&, std::string_view) {
    // Has to follow loading-load, which clears the request. It releases a manual load; an
    // automatic one just records it.
    LoadingScreen::instance().set_activation_request(true);
}

void status(Console& c, const Console::Args&, std::string_view) {
    c.print(status_line());
}

void expect_status(Console&, const Console::Args& a, std::string_view) {
    // A misspelt status is a usage error, not a failed expectation. The words must stay equal to
    // those of status_name().
    if (a[0] != "idle" && a[0] != "loading" && a[0] != "waiting" && a[0] != "failed")
        Console::usage_error("expect-loading");
    const char* actual = LoadingScreen::status_name(LoadingScreen::instance().status());
    if (a[0] != actual) throw ExpectationFailed(status_line() + ", expected " + a[0]);
}

void expect_progress(Console&, const Console::Args& a, std::string_view) {
    const double want = Console::number_arg("expect-loading-progress", a[0]);
    // Progress is an integer, so 40.5 could never match and is refused as bad usage; whole numbers
    // compare exactly as doubles.
    if (want != std::floor(want)) Console::usage_error("expect-loading-progress", "a whole number");
    if (LoadingScreen::instance().progress() != want)
        throw ExpectationFailed(status_line() + ", expected progress " + a[0]);
}

}  // namespace

void install_loading_commands() {
    // The two numbers after the help text are the fewest and most arguments; keep them in step
    // with what the handler indexes.
    Console::add({"loading-load", "loading-load TARGET true|false LOADING_SCENE",
                  "start a load of TARGET behind LOADING_SCENE (true: activated by hand)", 3, 3,
                  load});
    Console::add(
        {"loading-activate", "loading-activate", "set the activation request", 0, 0, activate});
    Console::add({"loading-status", "loading-status", "print status, target, progress and error", 0,
                  0, status});
    Console::add({"expect-loading", "expect-loading idle|loading|waiting|failed",
                  "fail unless the load is in that status", 1, 1, expect_status});
    Console::add({"expect-loading-progress", "expect-loading-progress N",
                  "fail unless the progress is N (percent)", 1, 1, expect_progress});
}

}  // namespace platform::loading
