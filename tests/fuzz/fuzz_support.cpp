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
        // mkdtemp() writes the final name into this string, so it has to be modifiable.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fireteam-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        return new std::string(pattern);
    }();
    // A static initialiser runs once, so repeated calls register a single exit handler.
    static const bool cleanup = [] {
        std::atexit([] {
            // Takes the error instead of an exception, which would end the process if it left an
            // exit handler.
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

// What a line of a script does to the kept world.
enum class LineKind {
    Nothing,     // a comment, an empty line, an unknown command: the console refuses it
    Reads,       // reads the world or prints: the scene stays as loaded
    Loads,       // loads a scene of its own: nothing loaded before it matters
    Stores,      // changes the stored settings only
    Changes,     // may change anything
};

LineKind kind_of(std::string_view line) {
    engine::Console::Args args;
    try {
        args = engine::Console::tokenize(line);
    } catch (const engine::DataError&) {
        return LineKind::Nothing;
    }
    if (args.empty() || args[0].starts_with("#") || !engine::Console::find_command(args[0]))
        return LineKind::Nothing;
    static constexpr std::string_view readers[] = {
        "get",       "dump",      "transform", "echo",          "help",           "calls",
        "options",   "bindings",  "soldiers",  "weapon-status", "loading-status", "sound-calls",
        "ads-calls", "indicators"};
    const std::string& c = args[0];
    if (c.starts_with("expect") || std::find(std::begin(readers), std::end(readers), c) != std::end(readers))
        return LineKind::Reads;
    if (c == "load" || c == "loading-load") return LineKind::Loads;
    if (c == "setting") return LineKind::Stores;
    return LineKind::Changes;
}

// The world scripts run in, kept from one input to the next. A script finds the scene as
// loaded (or nothing, until a line needs it: a script that begins by loading a scene of
// its own pays for one load, not two); after one that may have changed something, the
// scene is unloaded at once (whatever its teardown does is this input's), survivors of
// scene loads included, and the stored settings, the clock and the random source go
// back to how they were. The world is made again after a quit. Never destroyed (a world
// outlives no static it uses).
struct KeptWorld {
    std::unique_ptr<engine::World> world;
    std::string assets, scene;
    bool loaded = false;  // the scene as loaded, untouched
};

KeptWorld& kept() {
    static KeptWorld* k = new KeptWorld;
    return *k;
}

void fresh_state(engine::World& world) {
    reset_globals();
    world.time = engine::Time{};
}

void unload(engine::World& world) {
    for (engine::SceneObject* root : world.roots()) root->set_survive_scene_load(false);
    engine::scenes(world).load_scene_text(R"({"objects": []})", "fuzz");
    fresh_state(world);
}

// The lines of a script, as Console::run_text runs them (up to the first that fails),
// the scene loaded before the first line that needs it; true when one that may have
// changed something ran.
bool run_lines(KeptWorld& k, engine::Console& console, std::string_view text) {
    bool changed = false;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        const LineKind kind = kind_of(line);
        if ((kind == LineKind::Reads || kind == LineKind::Changes) && !k.loaded && !k.scene.empty()) {
            try {
                engine::scenes(*k.world).load_scene_now(k.scene);
            } catch (const engine::DataError&) {
                std::abort();  // the shipped scene must load
            }
        }
        k.loaded = k.loaded || kind == LineKind::Reads || kind == LineKind::Changes || kind == LineKind::Loads;
        changed = changed || kind == LineKind::Loads || kind == LineKind::Stores || kind == LineKind::Changes;
        try {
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
        k.loaded = false;
        fresh_state(*k.world);
    }
    engine::random().seed(1);  // every input's draws start alike
    engine::Console console(*k.world);
    console.frame_time = frame_time;
    if (run_lines(k, console, bounded_script(script, 240, 4, frame_time, 2)) && !k.world->quit_requested()) {
        unload(*k.world);
        k.loaded = false;
    }
}

}  // namespace fuzz
