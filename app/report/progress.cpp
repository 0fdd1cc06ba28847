/*
 * Keeps the count of ended runs and shows it on stderr, as a bar on a terminal or as lines
 * elsewhere. run_done updates the counts and the time of the last end, from which draw works out
 * the pace; tick redraws between ends, and finish wipes the bar.
 */
#include "app/report/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app::report {

Progress::Progress(int level, int total, bool terminal)
    : level_(level), total_(total), terminal_(terminal), start_(std::chrono::steady_clock::now()) {
    if (terminal_) draw();
}

std::string Progress::bar(int level, int done, int total, int won, double left_seconds, int width) {
    // 7 of 20 at width 30 fills 210 / 20 = 10 characters; a total of zero gives a full bar instead
    // of a division by zero.
    int filled = total > 0 ? done * width / total : width;
    std::string out = "level " + std::to_string(level) + " [" + std::string(size_t(filled), '#') +
                      std::string(size_t(width - filled), '-') + "] " + std::to_string(done) + "/" +
                      std::to_string(total) + " runs, " + std::to_string(won) + " won, ";
    if (left_seconds < 0) return out + "time left unknown";
    long s = std::lround(left_seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld left", s / 60, s % 60);
    return out + buf;
}

void Progress::draw() {
    drawn_ = std::chrono::steady_clock::now();
    auto seconds = [](auto d) { return std::chrono::duration<double>(d).count(); };
    // At the pace so far, less the time since the last run ended.
    double pace = done_ > 0 ? seconds(last_done_ - start_) / done_ : 0;
    // With 4 of 10 runs ended 40 s in, the pace is 10 s and 60 s remain; 5 s later 55 is shown,
    // and the count stops at zero when a run takes longer than the pace.
    double left = done_ > 0 ? std::max(0.0, pace * (total_ - done_) - seconds(drawn_ - last_done_)) : -1;
    std::string text = bar(level_, done_, total_, won_, left);
    // Every run has ended and something is still being waited for: the map.
    if (done_ == total_ && drawn_ - last_done_ >= std::chrono::seconds(1))
        text = text.substr(0, text.rfind(", ")) + ", the map picture to come";
    // \r and the erase to the line's end: the bar is redrawn in place.
    std::fprintf(stderr, "\r%s\033[K", text.c_str());
    std::fflush(stderr);
}

void Progress::run_done(bool won, const std::string& line) {
    ++done_;
    won_ += won;
    last_done_ = std::chrono::steady_clock::now();
    if (terminal_) {
        draw();
    } else {
        std::fprintf(stderr, "%s (%d of %d)\n", line.c_str(), done_, total_);
        std::fflush(stderr);
    }
}

void Progress::tick() {
    // May be called as often as the caller likes: a redraw waits until a second has passed since
    // the last one.
    if (terminal_ && std::chrono::steady_clock::now() - drawn_ >= std::chrono::seconds(1)) draw();
}

void Progress::finish() {
    if (!terminal_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
}

}  // namespace app::report
