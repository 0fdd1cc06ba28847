#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/console/console.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/data/scenes.h"
#include "engine/scene/world.h"
#include "engine/settings/stored_settings.h"
#include "engine/types/data_error.h"
#include "support/layers.h"

namespace fuzz {

void init() {
    engine::testing::install_layers();
    engine::Log::set_stderr(false);
    engine::stored_settings().open(scratch_dir() + "/settings.json");
}

std::string source_path(std::string_view relative) {
    return std::string(FIRETEAM_SOURCE_DIR) + "/" + std::string(relative);
}

const std::string& scratch_dir() {
    // Never destroyed: the exit handler that removes the folder runs after
    // the statics are gone.
    static const std::string* dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fireteam-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        return new std::string(pattern);
    }();
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*dir, ec);
        });
        return true;
    }();
    (void)cleanup;
    return *dir;
}

void reset_globals() {
    engine::stored_settings().delete_all();
    engine::random().seed(1);
}

namespace {

// A kit command that steps frames: where its SECONDS argument is and its default.
struct KitTimed {
    const char* name;
    size_t time_at;
    double default_seconds;
};

const KitTimed* kit_timed(const engine::Console::Args& args) {
    static const KitTimed commands[] = {
        {"player-goto", 3, 10.0}, {"player-route", 3, 20.0}, {"player-engage", 2, 30.0}};
    if (args.empty()) return nullptr;
    for (const KitTimed& k : commands)
        if (args[0] == k.name && args.size() <= k.time_at + 1) return &k;
    return nullptr;
}

// Words that read back the same when joined with spaces.
bool plain_words(const engine::Console::Args& args) {
    for (const std::string& a : args)
        if (a.empty() || a.find_first_of(" \t\"'#;") != std::string::npos) return false;
    return true;
}

}  // namespace

std::string bounded_script(std::string_view script, double max_frames, double max_scale,
                           float frame_time, int max_loads) {
    std::string out;
    out.reserve(script.size());
    double frames = 0;
    int loads = 0;
    size_t pos = 0;
    while (pos <= script.size()) {
        size_t end = script.find('\n', pos);
        if (end == std::string_view::npos) end = script.size();
        std::string_view line = script.substr(pos, end - pos);
        bool keep = true;
        std::string rewritten;
        try {
            engine::Console::Args args = engine::Console::tokenize(line);
            if (const KitTimed* kit = kit_timed(args)) {
                // The kit's commands that step frames for up to a time of their own:
                // the time is cut to what is left of the budget.
                const bool given = args.size() > kit->time_at;
                double v = given ? std::strtod(args[kit->time_at].c_str(), nullptr) : kit->default_seconds;
                if (!(v >= 0) || v / frame_time > engine::max_frames_per_request) {
                    keep = true;  // refused by the console
                } else {
                    double left = (max_frames - frames) * double(frame_time);
                    double s = std::min(v, left);
                    keep = s > 0 && plain_words(args);
                    if (keep) {
                        frames += s / double(frame_time);
                        args.resize(kit->time_at);
                        for (const std::string& a : args) rewritten += a + " ";
                        rewritten += std::to_string(s);
                    }
                }
            } else if (!args.empty() && (args[0] == "load" || args[0] == "loading-load")) {
                keep = ++loads <= max_loads;  // a scene load costs as much as many frames
            } else if (args.size() >= 2 &&
                (args[0] == "frames" || args[0] == "seconds" || args[0] == "timescale")) {
                // Values the console refuses stay: their refusal is under test.
                double v = std::strtod(args[1].c_str(), nullptr);
                if (args[0] == "timescale") {
                    keep = !(v > max_scale) || v > engine::max_time_scale;
                } else {
                    double n = args[0] == "frames" ? v : v / frame_time;
                    if (!(n <= engine::max_frames_per_request)) {
                        keep = true;
                    } else {
                        keep = frames + std::max(n, 0.0) <= max_frames;
                        if (keep) frames += std::max(n, 0.0);
                    }
                }
            }
        } catch (const engine::DataError&) {
            // The console reports it.
        }
        if (keep) out.append(rewritten.empty() ? std::string(line) : rewritten);
        out += '\n';
        if (end == script.size()) break;
        pos = end + 1;
    }
    return out;
}

namespace {

// Commands that only read the world (or print): a script of these, unknown commands and
// comments leaves the scene as it was loaded, so the next script needs no fresh copy.
bool reads_only(std::string_view command) {
    static constexpr std::string_view readers[] = {
        "get",       "dump",      "transform", "echo",          "help",           "calls",
        "options",   "bindings",  "soldiers",  "weapon-status", "loading-status", "sound-calls",
        "ads-calls", "indicators"};
    if (command.starts_with("expect") || command.starts_with("#")) return true;
    return std::find(std::begin(readers), std::end(readers), command) != std::end(readers);
}

// The lines of a script, as Console::run_text runs them (up to the first that fails);
// true when one that may change the world ran.
bool run_lines(engine::Console& console, std::string_view text) {
    bool changed = false;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        try {
            engine::Console::Args args = engine::Console::tokenize(line);
            if (!args.empty() && !reads_only(args.front())) changed = true;
            console.execute(line);
        } catch (const engine::ExpectationFailed&) {
            break;
        } catch (const engine::DataError&) {
            break;
        }
        if (console.world().quit_requested() || end == text.size()) break;
        pos = end + 1;
    }
    return changed;
}

// The world scripts run in, kept from one input to the next: its scene is loaded again
// only after a script that may have changed it, and the world is made again only when
// a script quit it. Never destroyed (a world outlives no static it uses).
struct KeptWorld {
    std::unique_ptr<engine::World> world;
    std::string assets, scene;
    bool stale = true;
};

KeptWorld& kept() {
    static KeptWorld* k = new KeptWorld;
    return *k;
}

}  // namespace

void run_script(std::string_view script, const std::string& assets, const std::string& scene) {
    constexpr float frame_time = 1.0f / 30.0f;
    KeptWorld& k = kept();
    engine::LogCapture capture;
    if (!k.world || k.world->quit_requested() || k.assets != assets || k.scene != scene) {
        k.world.reset();
        k.world = std::make_unique<engine::World>();
        k.world->assets_dir = k.assets = assets;
        k.scene = scene;
        k.stale = true;
    }
    engine::World& world = *k.world;
    if (k.stale) {
        reset_globals();
        world.time = engine::Time{};
        try {
            if (!scene.empty()) engine::scenes(world).load_scene_now(scene);
        } catch (const engine::DataError&) {
            std::abort();  // the shipped scene must load
        }
        k.stale = false;
    }
    engine::random().seed(1);  // the script's draws start alike, the scene loaded now or before
    engine::Console console(world);
    console.frame_time = frame_time;
    k.stale = run_lines(console, bounded_script(script, 240, 4, frame_time, 2));
}

}  // namespace fuzz
