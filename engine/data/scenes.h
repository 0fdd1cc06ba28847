#pragma once
// Scene loading of a world: the scene and prefab files of its assets folder,
// prefab templates, replacing the scene now or at the start of the next frame,
// and the background load (scene_load.h). The world's frame calls it at its
// scene stage (World::scene_hooks); reach it with engine::scenes(world).
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/scene/world.h"

namespace engine {

class SceneLoad;

class Scenes : public WorldService {
public:
    explicit Scenes(World& world);
    ~Scenes() override;

    const std::string& scene_name() const { return scene_name_; }
    // Scenes that have replaced the one before so far (a reload of the same
    // scene counts too).
    uint64_t loads() const { return loads_; }
    // Replaces the current scene now; raises a DataError on bad data (the old
    // scene stays when the new one cannot be read).
    void load_scene_now(std::string_view name);
    // Builds objects from scene JSON text as the current scene (tests).
    void load_scene_text(std::string_view text, std::string_view label = "<text>");
    // Replaces the scene at the start of the next frame; errors are logged.
    void load_scene(std::string_view name);
    // A background load; see scene_load.h.
    SceneLoad& load_scene_background(std::string_view name);

    // The template of assets/prefabs/<name>.json, loaded on first use. Templates
    // are never active; instantiate copies them. Raises a DataError when bad.
    SceneObject& prefab(std::string_view name);

    static bool valid_scene_name(std::string_view name);
    std::string scene_path(std::string_view name) const;
    std::string prefab_path(std::string_view name) const;

private:
    void apply_pending_scene();
    void advance_background_load();
    void replace_scene(std::vector<SceneObject*> roots, std::string name);

    World& world_;
    CallbackList<>::Id hook_ = 0;
    std::string scene_name_;
    uint64_t loads_ = 0;
    std::string pending_scene_;
    std::unique_ptr<SceneLoad> background_load_;
    std::unique_ptr<SceneLoad> finished_load_;  // the last finished load, readable until the next
    std::unordered_map<std::string, SceneObject*, StringHash, std::equal_to<>> prefabs_;
    std::vector<std::string> prefabs_loading_;
};

// The scene loading of a world (made on first use).
inline Scenes& scenes(World& world) { return world.service<Scenes>(); }

}  // namespace engine
