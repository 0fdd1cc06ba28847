// Prefab instances with overrides. An input is a prefab file, then a line
// "---", then a scene instancing it ("Fuzz") and the shipped prefabs; without
// the line it is the prefab alone, instanced once with no overrides.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/data/scenes.h"
#include "engine/scene/world.h"
#include "engine/types/data_error.h"
#include "fuzz/fuzz_support.h"

namespace {
namespace fs = std::filesystem;

// A copy of the shipped prefabs next to the input's prefab.
const std::string& assets() {
    static const std::string dir = [] {
        std::string d = fuzz::scratch_dir() + "/assets";
        fs::create_directories(d + "/scenes");
        fs::copy(fuzz::source_path("assets/prefabs"), d + "/prefabs",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    assets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::as_text(data, size);
    std::string_view prefab = input, scene = R"({"objects": [{"prefab": "Fuzz"}]})";
    if (size_t cut = input.find("\n---\n"); cut != std::string_view::npos) {
        prefab = input.substr(0, cut);
        scene = input.substr(cut + 5);
    }
    std::ofstream(assets() + "/prefabs/Fuzz.json", std::ios::binary | std::ios::trunc)
        .write(prefab.data(), std::streamsize(prefab.size()));
    fuzz::reset_globals();
    engine::World world;
    world.assets_dir = assets();
    engine::LogCapture capture;
    try {
        engine::scenes(world).load_scene_text(scene, "fuzz.json");
    } catch (const engine::DataError&) {
        return 0;
    }
    world.step_frames(2, 1.0f / 30.0f);
    world.quit();
    return 0;
}
