#pragma once
// The figures of a level's runs: wins, the median and the spread (lowest and
// highest) of game time, kills and squad lost, the player's deaths by cause and
// the points of each kind; and the table they are shown in (Markdown, which
// reads as plain text on a terminal too).
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/report/run_result.h"

namespace app::report {

struct Spread {
    double median = 0, low = 0, high = 0;
};
// The median (the mean of the middle two of an even count) and the lowest and
// highest value; all 0 for no values.
Spread spread_of(std::vector<double> values);

struct LevelSummary {
    int level = 0;
    int runs = 0;
    int wins = 0;
    Spread game_time, kills, squad_lost;
    int player_deaths = 0;
    // Most first, equal counts by name.
    std::vector<std::pair<std::string, int>> deaths_by_cause;
    // Runs lost with the player alive (the clock, an objective lost).
    int lost_alive = 0;
    std::array<int, std::size(point_kinds)> points{};  // by PointKind
};

LevelSummary summarize(int level, const std::vector<RunResult>& runs);

// `difficulty`: shown in the heading when not empty.
std::string markdown_table(const LevelSummary& summary, const std::string& difficulty);

}  // namespace app::report
