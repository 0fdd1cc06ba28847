/*
 * Turns the switches after `report` into a ReportOptions, or raises std::invalid_argument with a
 * text for the user. The parser walks the arguments once, taking a value along with its switch;
 * numbers go through whole_number, which checks their form and range. Whether --level and --runs
 * were given is tested after the loop, so the switches may come in any order.
 */
#include "app/report/report_options.h"

#include <charconv>
#include <stdexcept>

#include "engine/types/json_text.h"

namespace app::report {

namespace {

int whole_number(const std::string& flag, const std::string& v, int low, int high, const char* what) {
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // from_chars skips no spaces and stops at the first character that does not fit, so the end is
    // compared too: "8x" parses as 8 but is refused, as are an empty text and a number too large
    // for an int.
    if (ec != std::errc() || end != v.data() + v.size() || n < low || n > high)
        throw std::invalid_argument(flag + " needs " + what + ", got \"" + engine::excerpt(v) + "\"");
    return n;
}

}  // namespace

std::string report_usage() {
    return "       fireteam report --level N --runs R [--jobs J] [--difficulty D] [--out DIR]\n"
           "                      the autopilot plays level N on seeds 1..R, J runs at once\n"
           "                      (default: one per core), at difficulty easy, normal or\n"
           "                      hard; writes DIR/levelN.md (the table, also printed),\n"
           "                      DIR/levelN.json (every point) and DIR/levelN-deaths.png\n"
           "                      (the map with where the player died, where enemies died\n"
           "                      and where the player was hit); DIR defaults to report;\n"
           "                      --assets DIR and --nav-cache DIR as for a run\n";
}

ReportOptions parse_report_options(int argc, char** argv, int first) {
    ReportOptions o;
    bool level = false, runs = false;
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument("report: " + a + " needs a value");
            // Moving i here makes the loop step over the value, which is taken as it stands even
            // if it looks like a switch.
            return argv[++i];
        };
        // The limits are written out again in the messages here and after the loop, so they must
        // change together.
        if (a == "--level") o.level = whole_number(a, value(), 1, 8, "1..8"), level = true;
        else if (a == "--runs") o.runs = whole_number(a, value(), 1, max_runs, "1..10000 runs"), runs = true;
        else if (a == "--jobs") o.jobs = whole_number(a, value(), 1, max_jobs, "1..256 processes");
        else if (a == "--difficulty") {
            o.difficulty = value();
            if (o.difficulty != "easy" && o.difficulty != "normal" && o.difficulty != "hard")
                throw std::invalid_argument("report: --difficulty needs easy, normal or hard, got \"" +
                                            engine::excerpt(o.difficulty) + "\"");
        } else if (a == "--out") {
            o.out = value();
            if (o.out.empty()) throw std::invalid_argument("report: --out needs a folder");
        } else if (a == "--assets") o.assets = value();
        else if (a == "--nav-cache") o.nav_cache = value();
        else throw std::invalid_argument("report: unknown option \"" + engine::excerpt(a) + "\"");
    }
    if (!level) throw std::invalid_argument("report needs --level N (1..8)");
    if (!runs) throw std::invalid_argument("report needs --runs R (1..10000)");
    return o;
}

}  // namespace app::report
