/*
 * Loads each scene or prefab file into a world of its own, building its objects as a run would,
 * then walks them for faulty fighter wiring and unreadable models. Data errors from parsing,
 * building and checking all end in one handler per file, so a bad file is reported and the next
 * one is still read.
 */
#include "app/validate.h"

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/fighter_wiring.h"
#include "engine/data/scene_reader.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace app {

// Looks at the file's folder and the one above it. For data/prefabs/enemies/a.json the first look
// sees "enemies", the second "prefabs", and the result is "data"; a file nested deeper falls back
// to "assets".
static std::string assets_folder_of(const std::string& file) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(file).parent_path();
    for (int up = 0; up < 2 && !dir.empty(); ++up, dir = dir.parent_path())
        if (dir.filename() == "scenes" || dir.filename() == "prefabs")
            return dir.parent_path().string();
    return "assets";
}

// The models that mesh renderers name are read too (a game run reads them as
// the renderers are made): a missing or bad one fails the file.
static void check_models(const engine::SceneObject& o, const std::string& assets,
                         const std::string& file) {
    std::vector<engine::MeshRenderer*> meshes;
    o.get_components(meshes);
    for (const engine::MeshRenderer* m : meshes) {
        // An empty model name refers to no file, so there is nothing to read.
        if (m->model.empty()) continue;
        try {
            engine::load_model(assets, m->model);
        } catch (const engine::DataError& e) {
            // The loader's message is wrapped with the file and object name, without which a
            // shared model's error would not tell which object refers to it.
            throw engine::DataError(file + ": \"" + o.name() + "\" MeshRenderer.model: " + e.what());
        }
    }
    for (engine::Transform* c : o.transform().children()) check_models(c->object(), assets, file);
}

int validate_files(const std::vector<std::string>& files, const std::string& assets) {
    // Once set to 2 it is never put back, so a good file after a bad one does not hide the
    // failure.
    int status = 0;
    for (const std::string& file : files) {
        engine::World world;
        // Prefab references resolve in the assets folder the file sits in
        // (scenes/NAME.json, prefabs/NAME.json or prefabs/FOLDER/NAME.json).
        world.assets_dir = !assets.empty() ? assets : assets_folder_of(file);
        try {
            engine::Json doc = engine::SceneReader::parse_file(file, file);
            engine::SceneReader reader(world, file);
            std::vector<engine::SceneObject*> roots;
            // A document with an "objects" key is a scene and may give several roots; anything
            // else is built as a prefab with one root.
            if (doc.is_object() && doc.contains("objects")) roots = reader.build_scene(doc);
            else roots.push_back(reader.build_prefab(doc));
            try {
                for (engine::SceneObject* r : roots) {
                    check_fighter_wiring(*r, file);
                    check_models(*r, world.assets_dir, file);
                }
            } catch (const engine::DataError&) {
                // The roots are discarded here as well as after success; the rethrow then reaches
                // the outer handler, which prints the message.
                for (engine::SceneObject* r : roots) world.discard(r);
                throw;
            }
            for (engine::SceneObject* r : roots) world.discard(r);
            std::cout << "ok " << file << "\n";
        } catch (const engine::DataError& e) {
            std::cerr << e.what() << "\n";
            status = 2;
        }
    }
    return status;
}

}  // namespace app
