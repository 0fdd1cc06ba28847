/*
 * Test-loads each file by building its objects, so a file passes only if the reader gets through
 * all of that. Each file has a World of its own, and what was built is discarded at once. A
 * DataError sets the result to 2 but doesn't end the loop, so the files after it are still
 * checked.
 */
#include "app/validate.h"

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/data/scene_reader.h"
#include "engine/scene/world.h"

namespace app {

// Looks at the file's own folder and the one above it: data/prefabs/guns/a.json gives data, while
// a file one folder deeper falls back to assets.
static std::string assets_folder_of(const std::string& file) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(file).parent_path();
    for (int up = 0; up < 2 && !dir.empty(); ++up, dir = dir.parent_path())
        if (dir.filename() == "scenes" || dir.filename() == "prefabs")
            return dir.parent_path().string();
    return "assets";
}

int validate_files(const std::vector<std::string>& files, const std::string& assets) {
    int status = 0;
    for (const std::string& file : files) {
        engine::World world;
        // Prefab references resolve in the assets folder the file sits in
        // (scenes/NAME.json, prefabs/NAME.json or prefabs/FOLDER/NAME.json).
        world.assets_dir = !assets.empty() ? assets : assets_folder_of(file);
        try {
            engine::Json doc = engine::SceneReader::parse_file(file, file);
            engine::SceneReader reader(world, file);
            if (doc.is_object() && doc.contains("objects")) {
                for (engine::SceneObject* r : reader.build_scene(doc)) world.discard(r);
            } else {
                world.discard(reader.build_prefab(doc));
            }
            std::cout << "ok " << file << "\n";
        } catch (const engine::DataError& e) {
            std::cerr << e.what() << "\n";
            status = 2;
        }
    }
    return status;
}

}  // namespace app
