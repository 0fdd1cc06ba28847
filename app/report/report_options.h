#pragma once
// `fireteam report`: its switches.
#include <optional>
#include <string>

namespace app::report {

struct ReportOptions {
    int level = 0;
    int runs = 0;
    int jobs = 0;            // 0: one per core
    std::string difficulty;  // empty: the game's default
    std::string out = "report";
    std::string assets;
    std::optional<std::string> nav_cache;
};

inline constexpr int max_runs = 10000;
inline constexpr int max_jobs = 256;

// argv[first..]: the switches after `report`. Raises std::invalid_argument
// with a message on bad usage.
ReportOptions parse_report_options(int argc, char** argv, int first);
std::string report_usage();

}  // namespace app::report
