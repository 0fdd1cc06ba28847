#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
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

std::string bounded_script(std::string_view script, double max_frames, double max_scale,
                           float frame_time) {
    std::string out;
    out.reserve(script.size());
    double frames = 0;
    size_t pos = 0;
    while (pos <= script.size()) {
        size_t end = script.find('\n', pos);
        if (end == std::string_view::npos) end = script.size();
        std::string_view line = script.substr(pos, end - pos);
        bool keep = true;
        try {
            engine::Console::Args args = engine::Console::tokenize(line);
            if (args.size() >= 2 &&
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
        if (keep) out.append(line);
        out += '\n';
        if (end == script.size()) break;
        pos = end + 1;
    }
    return out;
}

void run_script(std::string_view script, const std::string& assets, const std::string& scene) {
    reset_globals();
    constexpr float frame_time = 1.0f / 30.0f;
    engine::World world;
    world.assets_dir = assets;
    engine::LogCapture capture;
    try {
        if (!scene.empty()) engine::scenes(world).load_scene_now(scene);
    } catch (const engine::DataError&) {
        std::abort();  // the shipped scene must load
    }
    engine::Console console(world);
    console.frame_time = frame_time;
    console.run_text(bounded_script(script, 240, 4, frame_time), "fuzz.con");
    world.quit();
}

}  // namespace fuzz
