/*
 * Produces the whole report: run_report makes a work folder, builds a command for the map and one
 * per seed, and hands them to run_children. As a run ends, its result file is read into the list
 * and the progress moves on. After that write_report turns the runs and the map shot into the
 * table, the JSON and the picture. The signal handler just sets a flag, which the polling callback
 * reads. The work folder stays behind when its logs may be needed.
 */
#include "app/report/report.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>

#include "app/report/child_pool.h"
#include "app/report/map_legend.h"
#include "app/report/map_view.h"
#include "app/report/progress.h"
#include "app/report/summary.h"
#include "engine/types/data_error.h"
#include "engine/types/json_text.h"

namespace app::report {

namespace fs = std::filesystem;

namespace {

// Used for both the virtual screen and the window, so that the two match.
constexpr int map_width = 1280, map_height = 720;

// A signal handler may do very little; setting a volatile sig_atomic_t is allowed, and the polling
// callback in run_report acts on it.
volatile std::sig_atomic_t g_stop = 0;
void on_stop(int) { g_stop = 1; }

std::string run_line(int level, const RunResult& r) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "level %d seed %llu: %s, %.1f s game time, %d kills, %d squad lost", level,
                  (unsigned long long)r.seed, r.complete ? "complete" : "failed", r.game_time, r.kills,
                  r.squad_lost);
    return buf;
}

RunResult read_run(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw engine::DataError(file.string() + ": no result written");
    // With exceptions turned off, broken JSON gives a discarded value, which becomes the DataError
    // that run_report catches.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) throw engine::DataError(file.string() + ": not JSON");
    return run_from_json(j, file.string());
}

// The command that shoots the map picture, or none when no window can open here.
std::optional<ChildCommand> map_command(const ReportOptions& o, const std::string& exe,
                                        const std::string& assets, const fs::path& work) {
    ChildCommand c;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::string xvfb = find_on_path("xvfb-run");
        // With neither a display nor xvfb-run the report still goes on, without a picture.
        if (xvfb.empty()) return std::nullopt;
        // Reports side by side look for a free display from different numbers.
        c.argv = {xvfb, "-a", "-n", std::to_string(100 + ::getpid() % 800), "-s",
                  "-screen 0 " + std::to_string(map_width) + "x" + std::to_string(map_height) + "x24"};
        c.env.emplace_back("LIBGL_ALWAYS_SOFTWARE", "1");
    }
    // No sound device; and the software renderer's own allocations kept to the
    // process's end are no leak of ours.
    const char* audio = std::getenv("SDL_AUDIODRIVER");
    c.env.emplace_back("SDL_AUDIODRIVER", audio ? audio : "dummy");
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Options already set are kept in front: "a=1" becomes "a=1:detect_leaks=0".
    c.env.emplace_back("ASAN_OPTIONS", std::string(asan && *asan ? asan + std::string(":") : "") + "detect_leaks=0");
    std::ofstream(work / "map.con") << map_script(o.level, "map.png");
    // Long frames: the level's first seconds pass in a few dozen drawn frames
    // (the software renderer takes a fifth of a second for one).
    c.argv.insert(c.argv.end(), {exe, "--window", "--screen", std::to_string(map_width) + "x" +
                                 std::to_string(map_height), "--frame-time", "0.1", "--assets", assets, "--settings",
                                 (work / "map-settings.json").string(), "--fresh-settings", "--exec",
                                 (work / "map.con").string()});
    if (o.nav_cache) c.argv.insert(c.argv.end(), {"--nav-cache", *o.nav_cache});
    c.log = (work / "map.log").string();
    // The script names the shot by a bare map.png and run_report looks for it in the work folder,
    // so the child runs there.
    c.cwd = work.string();
    return c;
}

ChildCommand run_command(const ReportOptions& o, const std::string& exe, const std::string& assets,
                         const fs::path& work, int seed) {
    // The points file and the log are named after the seed. run_report builds the same seedN.json
    // name to read the result, so the two must change together.
    ChildCommand c;
    const std::string s = std::to_string(seed);
    c.argv = {exe, "--headless", "--assets", assets, "--autopilot", "--level", std::to_string(o.level),
              "--seed", s, "--points", (work / ("seed" + s + ".json")).string()};
    if (!o.difficulty.empty()) c.argv.insert(c.argv.end(), {"--set", "difficulty=" + o.difficulty});
    if (o.nav_cache) c.argv.insert(c.argv.end(), {"--nav-cache", *o.nav_cache});
    c.log = (work / ("seed" + s + ".log")).string();
    return c;
}

nlohmann::json level_json(const ReportOptions& o, const std::vector<RunResult>& runs, bool picture) {
    nlohmann::json results = nlohmann::json::array(), points = nlohmann::json::array();
    for (const RunResult& r : runs) {
        nlohmann::json j = to_json(r);
        // Points are copied out of their run into one flat list, tagged with the seed because the
        // list no longer shows which run they came from. The run's own list is then erased so that
        // the points are not written twice.
        for (const nlohmann::json& p : j["points"]) {
            nlohmann::json q = p;
            q["seed"] = r.seed;
            points.push_back(std::move(q));
        }
        j.erase("points");
        results.push_back(std::move(j));
    }
    const std::string n = std::to_string(o.level);
    return {{"level", o.level},
            {"map", map_view_of_level(o.level).map},
            {"difficulty", o.difficulty.empty() ? nlohmann::json() : nlohmann::json(o.difficulty)},
            {"picture", picture ? nlohmann::json("level" + n + "-deaths.png") : nlohmann::json()},
            {"runs", std::move(results)},
            {"points", std::move(points)}};
}

void write_text(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::trunc);
    out << text;
    // Closing first brings out errors that buffering would hide until the destructor, such as a
    // full disk.
    out.close();
    if (!out) throw engine::DataError("report: cannot write " + file.string());
}

// The table (printed and in DIR/levelN.md), the points and, with the map's
// picture, the heat maps; a picture of an earlier report is removed otherwise.
int write_report(const ReportOptions& o, const std::vector<RunResult>& runs, const std::string& map_png) {
    const std::string n = std::to_string(o.level);
    const fs::path out(o.out);
    const fs::path picture = out / ("level" + n + "-deaths.png");
    const LevelSummary summary = summarize(o.level, runs);
    const std::string table = markdown_table(summary, o.difficulty);
    try {
        std::error_code ec;
        // An empty map_png stands for no shot; removing a picture that was not there is no error.
        if (map_png.empty()) fs::remove(picture, ec);
        else write_map_picture(map_png, summary, runs, picture.string());
        // Printed before the two text files are written, so the table still reaches stdout if one
        // of them fails.
        std::cout << table << std::flush;
        std::string md = table;
        if (!map_png.empty()) md += "\n![level " + n + "](" + picture.filename().string() + ")\n";
        write_text(out / ("level" + n + ".md"), md);
        write_text(out / ("level" + n + ".json"), level_json(o, runs, !map_png.empty()).dump(1) + "\n");
    } catch (const engine::DataError& e) {
        std::cerr << "fireteam: " << e.what() << "\n";
        return 2;
    }
    return 0;
}

}  // namespace

int run_report(const ReportOptions& o, const std::string& assets_dir) {
    std::error_code ec;
    fs::create_directories(o.out, ec);
    const std::string n = std::to_string(o.level);
    // The runs' files go to a work folder of this report's own inside DIR.
    fs::path work;
    // Each step runs only if the one before worked, so ec holds the first failure. Level 3 in
    // process 4242 gives .level3-runs-4242, and the process number keeps apart reports that run at
    // once on the same folder.
    if (!ec) work = fs::absolute(o.out, ec) / (".level" + n + "-runs-" + std::to_string(::getpid()));
    if (!ec) fs::create_directory(work, ec);
    if (ec) {
        std::cerr << "fireteam: report: cannot write to --out " << engine::excerpt(o.out) << " ("
                  << ec.message() << ")\n";
        return 2;
    }
    const std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
    // Made absolute because the map child runs in another folder.
    const std::string assets = fs::absolute(assets_dir, ec).string();
    // hardware_concurrency may return 0 when the count is unknown, hence at least one.
    const int jobs = o.jobs ? o.jobs : int(std::max(1u, std::thread::hardware_concurrency()));

    // The map first, so its window renders while the runs play.
    std::vector<ChildCommand> commands;
    std::optional<ChildCommand> map = map_command(o, exe, assets, work);
    if (map) commands.push_back(*map);
    // Where the seeds start in commands: 1 with a map, 0 without. Command 5 is then seed 5 or seed
    // 6.
    const size_t first_run = commands.size();
    for (int seed = 1; seed <= o.runs; ++seed) commands.push_back(run_command(o, exe, assets, work, seed));

    std::vector<RunResult> runs;
    std::vector<std::string> failures;
    int map_status = -1;
    Progress progress(o.level, o.runs, ::isatty(2));
    // Ctrl-C or a kill: the runs are ended, and nothing but their folder is left to clean.
    g_stop = 0;
    std::signal(SIGINT, on_stop);
    std::signal(SIGTERM, on_stop);
    const bool finished = run_children(commands, std::min(jobs, int(commands.size())), [&](size_t i, int status) {
        if (i < first_run) {
            map_status = status;
            return;
        }
        const int seed = int(i - first_run) + 1;
        try {
            // A run is judged by its result file, not by its exit status, which just goes into the
            // message when the file cannot be read.
            runs.push_back(read_run(work / ("seed" + std::to_string(seed) + ".json")));
            progress.run_done(runs.back().complete, run_line(o.level, runs.back()));
        } catch (const engine::DataError& e) {
            failures.push_back("the run on seed " + std::to_string(seed) + " ended with exit " +
                               std::to_string(status) + " and no result (" + e.what() + "); its log: " +
                               commands[i].log);
            progress.run_done(false, "level " + n + " seed " + std::to_string(seed) + ": no result");
        }
    }, [&] {
        progress.tick();
        return !g_stop;
    });
    // From here Ctrl-C ends the process in the usual way, as nothing polls the flag any more.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    progress.finish();
    if (!finished) {
        fs::remove_all(work, ec);
        std::cerr << "fireteam: report: stopped; nothing written\n";
        return 130;
    }
    // One run without a result stops the report before its output files are written, since the
    // figures would lack a seed. The work folder stays because the messages name logs in it.
    if (!failures.empty()) {
        for (const std::string& f : failures) std::cerr << "fireteam: report: " << f << "\n";
        return 2;
    }
    // Runs arrive in the order they ended, which can differ from one report to the next; sorting
    // by seed gives the files a steady order.
    std::sort(runs.begin(), runs.end(), [](const RunResult& a, const RunResult& b) { return a.seed < b.seed; });
    // map_status stays -1 when there was no map command, so both that and a failed shot give an
    // empty path, and write_report leaves the picture out.
    const std::string map_png = map_status == 0 ? (work / "map.png").string() : std::string();
    if (map_status > 0)
        std::cerr << "fireteam: report: the map could not be shot (exit " << map_status << "); its log: "
                  << map->log << "\n";
    else if (!map)
        std::cerr << "fireteam: report: no map picture: no display, and no xvfb-run on PATH\n";
    // Returning here also keeps the work folder, with the results of the runs already played.
    if (int status = write_report(o, runs, map_png)) return status;
    // A failed map shot keeps its log; otherwise the work folder goes.
    if (map_status == 0 || !map) fs::remove_all(work, ec);
    return 0;
}

}  // namespace app::report
