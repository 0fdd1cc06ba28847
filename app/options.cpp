/*
 * Turns the command line into an Options value and supplies the usage text and the fallback assets
 * folder. parse_options() reads the words from left to right, checks each value as it comes, and
 * tests combinations only once all words are read, so the order of the options does not decide
 * what is refused. Bad usage leaves as std::invalid_argument, which main prints above the usage
 * text before it exits with 2. main acts on --help only after parsing has succeeded, so a conflict
 * elsewhere on the line is reported first.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/core/time.h"
#include "engine/types/json_text.h"

namespace app {
namespace {

double to_number(const std::string& flag, const std::string& v) {
    size_t used = 0;
    double d = 0;
    try {
        d = std::stod(v, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The whole text has to be consumed: "12abc" stops after 2 of 5 characters and is refused.
    // stod also reads "inf" and "nan", which isfinite turns away, so the range checks of the
    // callers never meet a NaN.
    if (used != v.size() || !std::isfinite(d))
        throw std::invalid_argument(flag + " needs a number, got \"" + engine::excerpt(v) + "\"");
    return d;
}

// A seed: a whole number from 0 to 2^64 - 1 (digits, or a number like 1e6).
unsigned long long to_seed(const std::string& v) {
    unsigned long long seed = 0;
    // Digits are read as an integer first because a double is exact only up to 2^53:
    // 18446744073709551615 would round up to 2^64 and be refused below. "1e6" stops at the e, so
    // it falls through to to_number and becomes 1000000.
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
    if (ec == std::errc() && end == v.data() + v.size()) return seed;
    double s = to_number("--seed", v);
    // The bound is 2^64 itself, which a double holds exactly. It is tested before the cast, since
    // converting a double outside the integer's range is undefined.
    if (s < 0 || s != std::floor(s) || s >= 18446744073709551616.0)
        throw std::invalid_argument("--seed needs a whole number from 0 to 2^64 - 1");
    return (unsigned long long)s;
}

const std::string frame_limit = std::to_string(long(engine::max_frames_per_request));

}  // namespace

// The ranges and defaults in this text are written by hand, so a change to a check in
// parse_options, such as the 1..8 of --level, has to be repeated here.
std::string usage_text() {
    return "usage: fireteam [options]\n"
           "       fireteam validate FILE...\n"
           "       fireteam check-nav [--assets DIR]   every level's points on its map's\n"
           "                      navigation mesh and reachable from the spawn point\n" +
           report::report_usage() +
           "options:\n"
           "  --headless          run without a window (the default without a display,\n"
           "                      and with --autopilot unless --window is given)\n"
           "  --window            open a window\n"
           "  --assets DIR        the assets folder (scenes/, prefabs/, sounds/, ...)\n"
           "  --scene NAME        the scene to open with (default: splash)\n"
           "  --settings FILE     the stored-settings file (default: the user's data folder)\n"
           "  --fresh-settings    start the --settings FILE from empty (the file is replaced)\n"
           "  --exec FILE         run a console script, then exit with its status\n"
           "  --frames N          run N frames, then exit\n"
           "  --seconds S         run S seconds of frames, then exit\n"
           "  --frame-time S      the headless frame time (default 1/60)\n"
           "  --seed N            seed the random source (default 1)\n"
           "  --screen WxH        the screen size: the headless screen, the window's first\n"
           "                      size (default 1280x720)\n"
           "  --screenshot FILE   write the window's last frame as PNG when the run ends\n"
           "                      (after --frames N, --seconds S or --exec FILE)\n"
           "  --screenshot-dir D  where F12 saves screenshots, each under a new name\n"
           "                      (default: $XDG_DATA_HOME/fireteam/screenshots)\n"
           "  --log FILE          also write the log to FILE\n"
           "  --set NAME=VALUE    an option for this run only, by name or stored key\n"
           "                      (e.g. --set field_of_view=90; the console's `options`\n"
           "                      lists them); nothing is stored\n"
           "  --autopilot         the bot plays --level N from the menu with the player's\n"
           "                      controls and prints one line: complete or failed, game\n"
           "                      time, kills, squad lost, wall time (exit 0 when complete);\n"
           "                      headless unless --window is given\n"
           "  --level N           start level N (1..8) through the menu's level selection;\n"
           "                      with --autopilot, the level the bot plays (default 1)\n"
           "  --attract           the attract mode: the autopilot plays levels 1..8 in turn\n"
           "                      (in the window over and over, fly-overs shown; headless\n"
           "                      once through, a line each)\n"
           "  --time-limit S      game seconds before the autopilot gives up (default 600)\n"
           "  --record FILE       write the run's input frame by frame (with the autopilot)\n"
           "  --replay FILE       play a recorded run's input back and print its world hash\n"
           "  --points FILE       write the autopilot's run as JSON: its figures, where the\n"
           "                      player died and was hit, where enemies died\n"
           "  --nav-cache DIR     where built navigation meshes are kept between runs\n"
           "                      (default $XDG_CACHE_HOME/fireteam/nav; off: none)\n"
           "  --help              this text\n"
           "exit codes: 0 success, 1 a failed expectation, 2 bad usage or bad data\n";
}

// check-nav, report and validate count only as the first word, and each returns from its own
// block, past the option loop and the combination checks at the end. In the loop a repeated option
// overwrites its earlier value, except --set, which collects them.
Options parse_options(int argc, char** argv) {
    Options o;
    int i = 1;
    if (argc > 1 && std::string(argv[1]) == "check-nav") {
        o.check_nav = true;
        for (i = 2; i < argc; ++i) {
            std::string a = argv[i];
            if (a == "--assets" && i + 1 < argc) o.assets = argv[++i];
            else throw std::invalid_argument("check-nav takes only --assets DIR");
        }
        return o;
    }
    if (argc > 1 && std::string(argv[1]) == "report") {
        o.report = report::parse_report_options(argc, argv, 2);
        // main resolves the assets folder from Options::assets before it runs the report, so the
        // report's own choice is copied up to where main looks.
        o.assets = o.report->assets;
        o.nav_cache = o.report->nav_cache;
        return o;
    }
    if (argc > 1 && std::string(argv[1]) == "validate") {
        o.validate = true;
        for (i = 2; i < argc; ++i) {
            std::string a = argv[i];
            if (a == "--assets" && i + 1 < argc) o.assets = argv[++i];
            else o.files.push_back(a);
        }
        if (o.files.empty()) throw std::invalid_argument("validate needs at least one file");
        return o;
    }
    for (; i < argc; ++i) {
        std::string a = argv[i];
        // Moves the loop's own index on, so the value is not read again as an option; a branch
        // must call it once only. The next word is taken whatever it looks like: `--log --window`
        // names a log file "--window".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--window") o.window = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--fresh-settings") o.fresh_settings = true;
        else if (a == "--assets") o.assets = value();
        else if (a == "--scene") o.scene = value();
        else if (a == "--settings") o.settings = value();
        else if (a == "--exec") o.exec = value();
        else if (a == "--log") o.log_file = value();
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--screenshot-dir") o.screenshot_dir = value();
        else if (a == "--autopilot") o.autopilot = true;
        else if (a == "--attract") o.attract = o.autopilot = true;
        else if (a == "--record") o.record = value();
        else if (a == "--replay") o.replay = value();
        else if (a == "--points") o.points = value();
        else if (a == "--nav-cache") o.nav_cache = value();
        else if (a == "--level") {
            double n = to_number(a, value());
            // The floor test refuses 2.5, which the cast below would otherwise cut to 2.
            if (n < 1 || n > 8 || n != std::floor(n)) throw std::invalid_argument("--level needs 1..8");
            o.level = int(n);
            o.level_given = true;
        } else if (a == "--time-limit") {
            double s = to_number(a, value());
            if (!(s > 0 && s <= 1e6)) throw std::invalid_argument("--time-limit needs 0 to 1e6 seconds");
            o.time_limit = s;
        }
        else if (a == "--set") {
            std::string v = value();
            // Splits at the first '=', so the value may hold more of them or be empty: "a=b=c"
            // gives the name "a" and the value "b=c". The pairs keep their order, and main applies
            // them in it.
            size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0)
                throw std::invalid_argument("--set needs NAME=VALUE, got \"" + engine::excerpt(v) + "\"");
            o.set_options.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        }
        else if (a == "--frames") {
            // Zero is accepted and still sets the option, so a headless run steps no frames and
            // exits instead of running until stopped. The upper limit is tested before the cast to
            // long.
            double n = to_number(a, value());
            if (n < 0 || n != std::floor(n)) throw std::invalid_argument("--frames needs a whole number");
            if (n > engine::max_frames_per_request)
                throw std::invalid_argument("--frames takes at most " + frame_limit + " frames");
            o.frames = long(n);
        } else if (a == "--seconds") {
            // Only the sign can be judged here; the number of frames depends on --frame-time,
            // which may come later on the line.
            double s = to_number(a, value());
            if (s < 0) throw std::invalid_argument("--seconds must not be negative");
            o.seconds = s;
        } else if (a == "--frame-time") {
            double s = to_number(a, value());
            // The lower bound also keeps the frame time off zero, as the --seconds check after the
            // loop divides by it.
            if (!(s >= 1e-4 && s <= 1)) throw std::invalid_argument("--frame-time must be from 0.0001 to 1");
            o.frame_time = float(s);
        } else if (a == "--seed") {
            // With --replay, main replaces the seed and the frame time with the recorded ones.
            o.seed = to_seed(value());
        } else if (a == "--screen") {
            std::string v = value();
            // The first x splits the size: "1280x720" gives 1280 and 720, while "1280x720x24"
            // leaves "720x24", which to_number refuses.
            size_t x = v.find('x');
            if (x == std::string::npos) throw std::invalid_argument("--screen needs WxH, got \"" + v + "\"");
            double w = to_number(a, v.substr(0, x)), h = to_number(a, v.substr(x + 1));
            if (w < 1 || h < 1 || w > 16384 || h > 16384 || w != std::floor(w) || h != std::floor(h))
                throw std::invalid_argument("--screen needs a size like 1280x720");
            o.screen_width = int(w);
            o.screen_height = int(h);
        } else {
            // A command word that is not first ends here too: `--headless validate` reports
            // validate as an unknown option.
            throw std::invalid_argument("unknown option \"" + engine::excerpt(a) + "\"");
        }
    }
    // Needs the final frame time, so it waits for the end of the loop: 10 seconds are about 600
    // frames at 1/60, but about 100000 at 0.0001.
    if (o.seconds && *o.seconds / o.frame_time > engine::max_frames_per_request)
        throw std::invalid_argument("--seconds takes at most " + frame_limit +
                                    " frames of the frame time");
    // Without a named store it would wipe the player's save.
    if (o.fresh_settings && o.settings.empty())
        throw std::invalid_argument("--fresh-settings needs --settings FILE (it never empties the player's store)");
    // --attract has set autopilot as well, so the rule below that --record needs --autopilot would
    // let this pair through.
    if (o.attract && !o.record.empty()) throw std::invalid_argument("--record takes one level, not --attract");
    if (!o.points.empty() && (!o.autopilot || o.attract))
        throw std::invalid_argument("--points needs --autopilot on one level (it writes that run's points)");
    if (!o.record.empty() && !o.autopilot)
        throw std::invalid_argument("--record needs --autopilot (it records the autopilot's run)");
    // This also keeps --record and --points away from a replay: both need --autopilot, which is
    // refused here beside --replay.
    if (!o.replay.empty() && (o.autopilot || !o.exec.empty()))
        throw std::invalid_argument("--replay excludes --autopilot and --exec");
    // main takes the bot's branch before it looks at a script, so the script would go unread.
    if (o.autopilot && !o.exec.empty()) throw std::invalid_argument("--autopilot excludes --exec");
    if (o.headless && o.window) throw std::invalid_argument("--headless and --window exclude each other");
    if (o.level_given && (o.attract || !o.replay.empty()))
        throw std::invalid_argument("--level excludes --attract and --replay (they pick their levels)");
    // main opens splash when no scene is named, and start_level() looks for the "Menu" object
    // there, so naming splash changes nothing.
    if (o.level_given && !o.scene.empty() && o.scene != "splash")
        throw std::invalid_argument("--level starts from the menu scene, not --scene " + engine::excerpt(o.scene));
    // The bot's run needs no window: one is opened only when asked for.
    if (o.autopilot && !o.window && o.screenshot.empty()) o.headless = true;
    // The step above leaves headless off when a screenshot is wanted, so this is reached only when
    // --headless was typed; `--autopilot --screenshot shot.png` passes and asks for a window.
    if (o.headless && !o.screenshot.empty())
        throw std::invalid_argument("--screenshot needs the window, not --headless");
    return o;
}

// Climbs from the executable's folder and takes the nearest one that holds assets/scenes, so an
// assets folder without scenes is passed over. The root itself is not tried. main calls this
// outside its try block, so the filesystem calls report through ec: a failed lookup counts as no
// match instead of throwing.
std::string default_assets_dir(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
    // build/app/fireteam -> <repo>/assets
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if (fs::is_directory(p / "assets" / "scenes", ec)) return (p / "assets").string();
    }
    // Nothing was found on the way up: the relative path is looked up from the working directory.
    return "assets";
}

}  // namespace app
