/*
 * Boils a level's runs down to a LevelSummary and sets it out as Markdown tables. summarize
 * gathers the figures in one pass, hands the lists to spread_of for the median and the extremes,
 * and counts deaths and points; markdown_table then formats the result without counting again.
 */
#include "app/report/summary.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace app::report {

Spread spread_of(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    // For 1, 2, 4, 9 the median is (2 + 4) / 2 = 3; for 1, 2, 4 it is the middle value, 2.
    double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

LevelSummary summarize(int level, const std::vector<RunResult>& runs) {
    LevelSummary s;
    s.level = level;
    s.runs = int(runs.size());
    std::vector<double> times, kills, lost;
    std::map<std::string, int> causes;
    for (const RunResult& r : runs) {
        s.wins += r.complete;
        times.push_back(r.game_time);
        kills.push_back(r.kills);
        lost.push_back(r.squad_lost);
        // A run with a cause counts as a death even if it was complete; one with no cause that was
        // not complete was lost with the player still alive.
        if (r.death_cause) ++causes[*r.death_cause];
        else if (!r.complete) ++s.lost_alive;
        // The enum's value is the index, so the order of PointKind and the layout of this array
        // belong together.
        for (const Point& p : r.points) ++s.points[size_t(p.kind)];
    }
    s.game_time = spread_of(std::move(times));
    s.kills = spread_of(std::move(kills));
    s.squad_lost = spread_of(std::move(lost));
    for (const auto& [cause, count] : causes) {
        s.deaths_by_cause.emplace_back(cause, count);
        s.player_deaths += count;
    }
    // The map hands the causes over by name, and a stable sort keeps that order for equal counts:
    // limb 1, body 3, head 3 become body, head, limb.
    std::stable_sort(s.deaths_by_cause.begin(), s.deaths_by_cause.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return s;
}

namespace {

std::string format(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

std::string row(const char* name, const Spread& s, const char* f) {
    return std::string("| ") + name + " | " + format(f, s.median) + " | " + format(f, s.low) + " | " +
           format(f, s.high) + " |\n";
}

}  // namespace

std::string markdown_table(const LevelSummary& s, const std::string& difficulty) {
    std::string out = "### Level " + std::to_string(s.level) + ": " + std::to_string(s.wins) + " of " +
                      std::to_string(s.runs) + " runs won";
    if (!difficulty.empty()) out += " (" + difficulty + ")";
    out += "\n\n| figure | median | lowest | highest |\n|---|---|---|---|\n";
    out += row("game time (s)", s.game_time, "%.1f");
    // %g drops needless decimals: 12 prints as 12, while a median between two runs can print as
    // 12.5.
    out += row("kills", s.kills, "%g");
    out += row("squad lost", s.squad_lost, "%g");
    out += "\n| the player died | runs |\n|---|---|\n";
    for (const auto& [cause, count] : s.deaths_by_cause)
        out += "| " + cause + " | " + std::to_string(count) + " |\n";
    out += "| all deaths | " + std::to_string(s.player_deaths) + " |\n";
    out += "| lost alive (the clock, an objective) | " + std::to_string(s.lost_alive) + " |\n";
    out += "\n| points | count |\n|---|---|\n";
    for (PointKind k : point_kinds)
        out += "| " + std::string(name_of(k)) + " | " + std::to_string(s.points[size_t(k)]) + " |\n";
    return out;
}

}  // namespace app::report
