// fireteam: the game's executable. It opens a window when a display is there
// and runs headless otherwise; `validate` checks scene and prefab files.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/autopilot_run.h"
#include "app/check_nav.h"
#include "app/input_record.h"
#include "app/install.h"
#include "app/kill_cam.h"
#include "app/options.h"
#include "app/report/point_recorder.h"
#include "app/report/report.h"
#include "app/validate.h"
#include "app/window_frontend.h"
#include "engine/console/console.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/data/scenes.h"
#include "engine/scene/world.h"
#include "engine/settings/stored_settings.h"
#include "engine/types/data_error.h"
#include "game/shell/main_menu.h"
#include "game/shell/progress.h"
#include "platform/fpskit/nav/nav_disk_cache.h"
#include "platform/options/options.h"

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
void on_signal(int) { g_interrupted = 1; }

// After the options: where the console commands are described, and the scenes
// the assets folder ships.
void print_help_tail(const std::string& assets) {
    std::cout << "console: scripts (--exec FILE) and the in-game console (the backquote key)\n"
                 "         speak one language; its command `help` lists every command and\n"
                 "         `help NAME` shows one command's usage\n";
    std::vector<std::string> scenes;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(assets + "/scenes", ec))
        if (e.path().extension() == ".json") scenes.push_back(e.path().stem().string());
    std::sort(scenes.begin(), scenes.end());
    std::cout << "scenes (--scene NAME):";
    if (scenes.empty()) std::cout << " none found in " << assets << "/scenes";
    for (const std::string& s : scenes) std::cout << " " << s;
    std::cout << "\n";
}

// --autopilot and --replay: the level played (or played back) to its end, then
// the report line and the world's hash.
int run_autopilot(const app::Options& opt, engine::World& world, app::WindowRun* window,
                  app::InputReplay* replay) {
    namespace input = platform::input;
    int level = replay ? replay->level() : opt.level;
    // The autopilot plays with autofire off, as a player picks in the options
    // (for this run only): it fires when its aim is on the body.
    platform::options::set_text("autofire", "0", true);
    // Watched in the window, the level's fly-over plays; headless it is skipped.
    app::AutopilotRun run(world, level, opt.seed, !replay, opt.time_limit, !window);
    const int coins_before = engine::stored_settings().get_int(game::keys::coins, 0);
    std::unique_ptr<app::report::PointRecorder> points;
    if (!opt.points.empty()) points = std::make_unique<app::report::PointRecorder>(world, opt.seed);
    std::unique_ptr<app::InputRecorder> recorder;
    if (!opt.record.empty()) {
        recorder = std::make_unique<app::InputRecorder>(world, opt.record, opt.seed, opt.frame_time, level);
        input::Input::instance().set_tap(recorder.get());
    }
    if (replay) {
        replay->start(world);
        input::Input::instance().set_tap(replay);
    }
    if (window) {
        window->run_until(opt, world, [&] { return run.finished(); });
    } else if (replay) {
        float dt = 0;
        while (!run.finished() && replay->next_delta(dt)) world.step_frame(dt);
    } else {
        while (!run.finished()) world.step_frame(opt.frame_time);
    }
    if (replay) run.stop();
    input::Input::instance().set_tap(nullptr);
    if (recorder) recorder->finish();
    if (points) points->finish(run.complete(), run.game_seconds(), run.kills(), run.squad_lost(), opt.points);
    std::cout << run.report() << std::endl;
    // Every run ends with its world's hash, so any two runs can be compared.
    std::cout << "world hash " << app::hash_text(app::world_hash(world, coins_before)) << std::endl;
    return run.complete() ? 0 : 1;
}

// --attract: levels 1..8 in turn, each from the menu (a fresh menu scene after
// the first), each with its number as seed; in the window over and over until
// it is closed, headless once through. Exit 0 when every level played was won.
int run_attract(const app::Options& opt, engine::World& world, app::WindowRun* window) {
    platform::options::set_text("autofire", "0", true);
    bool all_won = true;
    for (bool first = true;; ) {
        for (int level = 1; level <= game::level_count; ++level) {
            if (!first) engine::scenes(world).load_scene_now(std::string(game::scenes::menu));
            first = false;
            app::AutopilotRun run(world, level, uint64_t(level), true, opt.time_limit, !window);
            if (window) window->run_until(opt, world, [&] { return run.finished(); });
            else while (!run.finished()) world.step_frame(opt.frame_time);
            if (!run.finished()) return all_won ? 0 : 1;  // the window was closed
            std::cout << run.report() << std::endl;
            all_won &= run.complete();
        }
        if (!window) return all_won ? 0 : 1;
    }
}

// --level N without the bot: the level started through the menu's own level
// selection, as its button starts it (the stored selection, the loading screen).
bool start_level(engine::World& world, int level) {
    engine::SceneObject* holder = world.find_path("Menu");
    auto* menu = holder ? holder->get_component<game::Main_Menu>() : nullptr;
    if (!menu) {
        engine::Log::error("--level " + std::to_string(level) + ": the scene \"" + engine::scenes(world).scene_name() +
                           "\" has no menu to start a level from");
        return false;
    }
    engine::Log::info("Starting level " + std::to_string(level) + " from the menu");
    menu->playLevel(level);
    return true;
}

int run_headless(const app::Options& opt, engine::World& world,
                 std::unique_ptr<engine::LogCapture> startup) {
    if (!opt.exec.empty()) {
        engine::Console console(world);
        console.include_earlier_log(*startup);
        startup.reset();
        console.frame_time = opt.frame_time;
        return console.run_file(opt.exec);
    }
    startup.reset();
    if (opt.frames) {
        world.step_frames(int(*opt.frames), opt.frame_time);
        return 0;
    }
    if (opt.seconds) {
        world.step_seconds(*opt.seconds, opt.frame_time);
        return 0;
    }
    // Nothing to drive the run: keep the game going in real time until stopped,
    // saying how the game can be seen.
    engine::Log::info("Running headless (no window: nothing is drawn); stop with Ctrl-C");
    engine::Log::info("To see the game without a display: xvfb-run -s \"-screen 0 1280x720x24\" "
                      "fireteam --window --seconds 10 --screenshot shot.png, or watch the bot "
                      "with xvfb-run fireteam --window --autopilot --level 1");
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    auto next = std::chrono::steady_clock::now();
    while (!g_interrupted && !world.quit_requested()) {
        world.step_frame(opt.frame_time);
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(opt.frame_time));
        std::this_thread::sleep_until(next);
    }
    return 0;
}

// A store of the run's own in the temporary folder, removed with its lock file at the end.
struct ScratchStore {
    std::string path;
    explicit ScratchStore(const char* what)
        : path((std::filesystem::temp_directory_path() /
                ("fireteam-" + std::string(what) + "-" + std::to_string(::getpid()) + ".json"))
                   .string()) {}
    ~ScratchStore() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        std::filesystem::remove(path + ".lock", ec);
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;
};

}  // namespace

int main(int argc, char** argv) {
    app::install();
    app::Options opt;
    try {
        opt = app::parse_options(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::cerr << "fireteam: " << e.what() << "\n" << app::usage_text();
        return 2;
    }
    std::string assets = opt.assets.empty() ? app::default_assets_dir(argv[0]) : opt.assets;
    if (opt.help) {
        std::cout << app::usage_text();
        print_help_tail(assets);
        return 0;
    }
    if (opt.validate) return app::validate_files(opt.files, opt.assets);
    if (opt.report) return app::report::run_report(*opt.report, assets);
    // Built navigation meshes are kept on disk, so a map is built once.
    std::string nav_cache = opt.nav_cache.value_or(fpskit::default_nav_cache_dir());
    fpskit::set_nav_cache_dir(nav_cache == "off" ? "" : nav_cache);
    if (opt.check_nav) {
        // The levels are picked through the stored progress: a store of its own.
        ScratchStore store("check-nav");
        engine::stored_settings().open(store.path);
        return app::check_nav(assets);
    }

    if (!opt.log_file.empty() && !engine::Log::open_file(opt.log_file)) {
        std::cerr << "fireteam: cannot open log file " << opt.log_file << "\n";
        return 2;
    }
    std::unique_ptr<app::InputReplay> replay;
    if (!opt.replay.empty()) {
        try {
            replay = std::make_unique<app::InputReplay>(opt.replay);
        } catch (const engine::DataError& e) {
            std::cerr << "fireteam: " << e.what() << "\n";
            return 2;
        }
        opt.seed = replay->seed();
        opt.frame_time = replay->frame_time();
    }
    engine::random().seed(opt.seed);
    engine::screen() = {opt.screen_width, opt.screen_height};

    // The bot's runs (the autopilot, a replay, the attract mode) never touch the player's
    // save: without --settings they play on a scratch store of their own.
    const bool tool_run = opt.autopilot || replay;
    std::unique_ptr<ScratchStore> scratch;
    if (tool_run && opt.settings.empty()) scratch = std::make_unique<ScratchStore>("run");
    std::string settings_path = scratch ? scratch->path
                                : opt.settings.empty() ? engine::StoredSettings::default_path()
                                                       : opt.settings;
    try {
        if (opt.fresh_settings) engine::stored_settings().open_fresh(settings_path);
        else engine::stored_settings().open(settings_path);
    } catch (const engine::DataError& e) {
        std::cerr << "fireteam: --settings: " << e.what() << "\n";
        return 2;
    }
    // A bot's run on a fresh store keeps nothing worth waiting for the disk for.
    if ((opt.fresh_settings || scratch) && tool_run) engine::stored_settings().set_flush(false);
    try {
        // --set lasts this run: whatever it changes in the store is forgotten, not saved.
        const bool was_dirty = engine::stored_settings().dirty();
        for (const auto& [name, value] : opt.set_options)
            platform::options::set_text(name, value, true);
        if (!was_dirty) engine::stored_settings().forget_changes();
    } catch (const engine::DataError& e) {
        std::cerr << "fireteam: --set: " << e.what() << "\n";
        return 2;
    }

    // A window when one is wanted and can open; headless otherwise.
    std::unique_ptr<app::WindowRun> window = app::open_window(opt);
    if (!window && !opt.screenshot.empty()) {
        engine::Log::error("--screenshot needs a window, and none could open");
        return 2;
    }

    int status = 0;
    {
        // What the first scene load logs, for --exec scripts; dropped once they have it.
        auto startup = std::make_unique<engine::LogCapture>();
        engine::World world;
        world.assets_dir = assets;
        std::string scene = opt.scene.empty() ? "splash" : opt.scene;
        try {
            if (!opt.scene.empty() || std::filesystem::exists(engine::scenes(world).scene_path(scene)))
                engine::scenes(world).load_scene_now(scene);
        } catch (const engine::DataError& e) {
            engine::Log::error(e.what());
            return 2;
        }
        if (opt.level_given && !opt.autopilot && !start_level(world, opt.level)) return 2;
        // The player's own runs keep the kill-cam's tape (the bot's keep their own records).
        if (!opt.autopilot && !replay)
            app::KillCam::attach(world, window && opt.exec.empty() && !opt.frames && !opt.seconds);
        if (opt.autopilot || replay) {
            startup.reset();
            try {
                status = opt.attract ? run_attract(opt, world, window.get())
                                     : run_autopilot(opt, world, window.get(), replay.get());
            } catch (const engine::DataError& e) {
                std::cerr << "fireteam: " << e.what() << "\n";
                status = 2;
            }
        } else if (window) {
            startup.reset();
            status = window->run(opt, world);
        } else {
            status = run_headless(opt, world, std::move(startup));
        }
        world.quit();
    }
    engine::stored_settings().save();
    if (!opt.log_file.empty() && !engine::Log::open_file("")) {
        std::cerr << "fireteam: cannot write the log file " << opt.log_file << " (is the disk full?)\n";
        return 2;
    }
    return status;
}
