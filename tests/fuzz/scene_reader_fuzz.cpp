// Scene files: any text either loads as a scene (which then runs two frames)
// or fails with one DataError. The game's components and prefabs are there.
#include <cstdint>

#include "engine/core/log.h"
#include "engine/data/scenes.h"
#include "engine/scene/world.h"
#include "engine/types/data_error.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_globals();
    engine::World world;
    world.assets_dir = fuzz::source_path("assets");
    engine::LogCapture capture;
    try {
        engine::scenes(world).load_scene_text(fuzz::as_text(data, size), "fuzz.json");
    } catch (const engine::DataError&) {
        return 0;
    }
    world.step_frames(2, 1.0f / 30.0f);
    world.quit();
    return 0;
}
