#pragma once
// Command-line options of the fireteam executable.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/report/report_options.h"

namespace app {

struct Options {
    bool headless = false;
    bool window = false;
    bool help = false;
    bool fresh_settings = false;
    std::string assets = "";
    std::string scene;
    std::string settings;
    std::string exec;
    std::string log_file;
    // The window writes its last frame here (PNG) when the run ends.
    std::string screenshot;
    // --screenshot-dir DIR: where F12 writes (default: screenshots/ in the user's data folder).
    std::string screenshot_dir;
    std::optional<long> frames;
    std::optional<double> seconds;
    float frame_time = 1.0f / 60.0f;
    unsigned long long seed = 1;
    int screen_width = 1280;
    int screen_height = 720;
    // --set NAME=VALUE: options held for this run only, in order.
    std::vector<std::pair<std::string, std::string>> set_options;
    // --autopilot: the bot plays --level N from the menu; --record / --replay FILE.
    bool autopilot = false;
    // --attract: the autopilot plays levels 1..8 in turn, over and over in the
    // window with its fly-overs (once through headless).
    bool attract = false;
    // --level N: the level the autopilot plays; without it, the level the run
    // starts on through the menu's level selection.
    int level = 1;
    bool level_given = false;
    double time_limit = 600;
    std::string record;
    std::string replay;
    // --points FILE: with --autopilot, the run's figures and the places of its
    // deaths and of the player's hits, as JSON (what `fireteam report` reads).
    std::string points;
    // --nav-cache DIR|off: where built navigation meshes are kept between runs
    // (none given: the user's cache folder).
    std::optional<std::string> nav_cache;
    // `fireteam check-nav`
    bool check_nav = false;
    // `fireteam report ...`
    std::optional<report::ReportOptions> report;
    // `fireteam validate FILE...`
    bool validate = false;
    std::vector<std::string> files;
};

// Raises std::invalid_argument with a message on bad usage.
Options parse_options(int argc, char** argv);
std::string usage_text();
// The assets folder next to the executable's source tree, or "assets".
std::string default_assets_dir(const char* argv0);

}  // namespace app
