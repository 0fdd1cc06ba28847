/*
 * Keeps the process-wide settings in a single instance, which game code and the console commands
 * at the end both work on. Quality requests are clamped and counted as they are stored. A web
 * address first passes a purely textual check, then is logged, then goes to the opener if there is
 * one. Quitting is passed on to the current world.
 */
#include "engine/render/application.h"

#include <climits>
#include <cstdio>
#include <string>

#include "engine/console/console.h"
#include "engine/core/log.h"
#include "engine/core/math/mathf.h"
#include "engine/scene/world.h"

namespace engine {

// The instance is built on the first call and lives until the process exits, so its state carries
// over from one world to the next unless reset() is called.
Application& Application::instance() {
    static Application app;
    return app;
}

// These values repeat the member initialisers in the class; change both together.
void Application::reset() {
    target_frame_rate_ = -1;
    quality_level_ = max_quality_level;
    quality_requests_ = 0;
    render_quality_ = -1;
    opener_ = nullptr;
}

void Application::set_quality_level(int level) {
    if (level < min_quality_level || level > max_quality_level) {
        // For example, 9 is stored as 5 and -2 as 0, each with a warning.
        int clamped = clamp(level, min_quality_level, max_quality_level);
        Log::warning("Quality level " + std::to_string(level) + " is out of range 0.." +
                     std::to_string(max_quality_level) + "; using " + std::to_string(clamped));
        level = clamped;
    }
    quality_level_ = level;
    // Counts every request, even one for the level already set, so a watcher of the counter can
    // notice a repeat.
    ++quality_requests_;
}

namespace {

// Only `s` is folded to lower case, so `prefix` must be given in lower case. The folding covers
// ASCII letters only and ignores the locale.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The address as it may go into a log line: control characters escaped.
std::string printable(std::string_view s) {
    // Bytes are taken as unsigned; as signed chars, those from 0x80 up would be negative and get
    // escaped too. A newline becomes the four characters \x0a.
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

}  // namespace

bool Application::valid_url(std::string_view address) {
    size_t scheme;
    if (starts_with_nocase(address, "https://"))
        scheme = 8;
    else if (starts_with_nocase(address, "http://"))
        scheme = 7;
    else
        return false;
    // The limit 0x20 includes the space itself. Bytes from 0x80 up pass.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return false;
    // A host must follow the scheme.
    std::string_view rest = address.substr(scheme);
    // Without a path, query or fragment this is npos, and substr then takes all of the rest as the
    // host.
    size_t host_end = rest.find_first_of("/?#");
    std::string_view host = rest.substr(0, host_end);
    // Catches an empty host, a bare port such as ":80" and an empty user part; the host's spelling
    // is not checked further.
    return !host.empty() && host.front() != ':' && host.front() != '@';
}

bool Application::open_url(const std::string& address) {
    if (!valid_url(address)) {
        Log::error("Open URL refused (only http:// and https:// addresses without spaces): " +
                   printable(address));
        return false;
    }
    // The address can be logged as it is, because valid_url has already ruled out control
    // characters.
    Log::info("Open URL: " + address);
    if (opener_) opener_(address);
    return true;
}

void Application::quit() {
    if (World::exists()) World::current().quit();
}

// Console: drive the application settings headless.
namespace {

void open_url(Console&, const Console::Args& args, std::string_view) {
    // The result is dropped, so a refusal shows up as the logged error and not as a failed
    // command.
    Application::instance().open_url(args[0]);
}

void quality_level(Console& c, const Console::Args& args, std::string_view) {
    Application& app = Application::instance();
    // The whole int range is let through so that set_quality_level does the clamping. The line
    // printed afterwards shows the stored level: "quality-level 9" prints 5.
    if (args.size() == 1) app.set_quality_level(Console::whole_arg("quality-level", args[0], INT_MIN, INT_MAX));
    c.print("quality level " + std::to_string(app.quality_level()));
}

void target_frame_rate(Console& c, const Console::Args& args, std::string_view) {
    Application& app = Application::instance();
    // Zero and negative rates are stored unchanged.
    if (args.size() == 1)
        app.set_target_frame_rate(Console::whole_arg("target-frame-rate", args[0], INT_MIN, INT_MAX));
    c.print("target frame rate " + std::to_string(app.target_frame_rate()));
}

}  // namespace

void install_application_commands() {
    Console::add({"open-url", "open-url ADDRESS",
                  "open ADDRESS as the application would (recorded, not opened headless)", 1, 1,
                  open_url});
    Console::add({"quality-level", "quality-level [N]",
                  "set the application's quality level, or print it", 0, 1, quality_level});
    Console::add({"target-frame-rate", "target-frame-rate [N]",
                  "set the application's target frame rate, or print it", 0, 1, target_frame_rate});
}

}  // namespace engine
