#pragma once
// The report's progress on stderr while its runs play: on a terminal one bar
// redrawn in place (runs done, wins so far, the time left at the pace so far;
// the map picture still to come once every run has ended);
// otherwise a plain line per run as it ends.
#include <chrono>
#include <string>

namespace app::report {

class Progress {
public:
    Progress(int level, int total, bool terminal);
    // One run ended; `line` describes it (the plain output's line).
    void run_done(bool won, const std::string& line);
    // While runs play: the bar redrawn once a second (its time left counting down).
    void tick();
    // Clears the bar (a terminal) once every run has ended.
    void finish();

    // The bar's text after `done` runs of which `won` were won, `left_seconds`
    // to go (negative: not known yet), `width` characters of bar.
    static std::string bar(int level, int done, int total, int won, double left_seconds, int width = 30);

private:
    void draw();
    int level_, total_;
    bool terminal_;
    int done_ = 0, won_ = 0;
    std::chrono::steady_clock::time_point start_, drawn_, last_done_;
};

}  // namespace app::report
