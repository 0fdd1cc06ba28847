/*
 * Loads scenes and prefab templates from the world's assets folder and swaps the finished scene
 * in. A scene can be replaced at once, at the next run of the scene hook, or through a background
 * load that the hook advances step by step. These ways all build the new roots completely before
 * replace_scene touches the world, so bad data leaves the current scene standing. Prefabs are
 * built on first request and cached; building one can re-enter prefab() through SceneReader, and
 * prefabs_loading_ tracks that chain.
 */
#include "engine/data/scenes.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/data/data_file.h"
#include "engine/data/scene_load.h"
#include "engine/data/scene_reader.h"
#include "engine/scene/internal/world_internal.h"

namespace engine {

// The callback captures this, so the destructor has to unsubscribe it.
Scenes::Scenes(World& world) : world_(world) {
    hook_ = world_.scene_hooks.subscribe([this] { apply_pending_scene(); });
}

Scenes::~Scenes() { world_.scene_hooks.unsubscribe(hook_); }

// Accepts 1 to 128 ASCII letters, digits, _ and -. Neither '/' nor '.' passes, so an accepted name
// stays a single path component.
bool Scenes::valid_scene_name(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

static void require_plain_name(std::string_view what, std::string_view name) {
    if (!Scenes::valid_scene_name(name))
        throw DataError(std::string(what) + " name \"" + std::string(name) +
                        "\" is not a plain identifier (letters, digits, _ and -)");
}

// A prefab name is a plain identifier, or one folder and a plain identifier
// ("maps/dust1map"): prefabs of a kind are kept together under assets/prefabs.
static void require_prefab_name(std::string_view name) {
    // "maps/dust1map" is checked as "maps" and "dust1map". "a/b/c" fails because its second part,
    // "b/c", still holds a slash, and "/x" fails on its empty first part.
    size_t slash = name.find('/');
    bool ok = slash == std::string_view::npos
                  ? Scenes::valid_scene_name(name)
                  : Scenes::valid_scene_name(name.substr(0, slash)) &&
                        Scenes::valid_scene_name(name.substr(slash + 1));
    if (!ok)
        throw DataError("prefab name \"" + std::string(name) +
                        "\" is not a plain identifier (letters, digits, _ and -), or one folder "
                        "and such a name");
}

// Prefabs that include prefabs: at most this many files open at once.
static constexpr size_t prefab_nesting_limit = 16;

// A scene or prefab file of the assets folder; symbolic links may not lead out of it.
static Json read_asset(const std::string& path, const std::string& assets_dir) {
    require_inside(path, assets_dir, path);
    return SceneReader::parse_file(path, path);
}

std::string Scenes::scene_path(std::string_view name) const {
    return world_.assets_dir + "/scenes/" + std::string(name) + ".json";
}

std::string Scenes::prefab_path(std::string_view name) const {
    return world_.assets_dir + "/prefabs/" + std::string(name) + ".json";
}

SceneObject& Scenes::prefab(std::string_view name) {
    // Only names that passed the check below become keys, so a hit needs no check.
    if (auto it = prefabs_.find(name); it != prefabs_.end()) return *it->second;
    require_prefab_name(name);
    std::string key(name);
    // If A includes B and B includes A, the second request for A finds it still loading and stops
    // here instead of recursing without end.
    if (std::find(prefabs_loading_.begin(), prefabs_loading_.end(), key) != prefabs_loading_.end())
        throw DataError("prefab \"" + key + "\" contains itself");
    if (prefabs_loading_.size() >= prefab_nesting_limit)
        throw DataError("prefab \"" + key + "\": prefabs include each other more than " +
                        std::to_string(prefab_nesting_limit) + " deep");
    std::string path = prefab_path(name);
    // Pushed before the build, which may call prefab() again for nested prefabs, and popped on
    // both ways out. A prefab that fails is not cached, so the next request reads its file again.
    prefabs_loading_.push_back(key);
    try {
        Json doc = read_asset(path, world_.assets_dir);
        SceneReader reader(world_, path);
        SceneObject* root = reader.build_prefab(doc);
        WorldInternal::keep_template(world_, *root);
        prefabs_.emplace(key, root);
        prefabs_loading_.pop_back();
        return *root;
    } catch (...) {
        prefabs_loading_.pop_back();
        throw;
    }
}

// Until replace_roots returns, scene_name() and loads() still describe the old scene.
void Scenes::replace_scene(std::vector<SceneObject*> roots, std::string name) {
    WorldInternal::replace_roots(world_, std::move(roots));
    scene_name_ = std::move(name);
    ++loads_;
    Log::info("Scene \"" + scene_name_ + "\" loaded");
}

void Scenes::load_scene_now(std::string_view name) {
    World::Scope scope(world_);
    require_plain_name("scene", name);
    std::string path = scene_path(name);
    Json doc = read_asset(path, world_.assets_dir);
    SceneReader reader(world_, path);
    replace_scene(reader.build_scene(doc), std::string(name));
}

// The label doubles as the scene name. No path is formed from it, so it is not held to the rules
// for plain names.
void Scenes::load_scene_text(std::string_view text, std::string_view label) {
    World::Scope scope(world_);
    std::string l(label);
    Json doc = SceneReader::parse_text(text, l);
    SceneReader reader(world_, l);
    replace_scene(reader.build_scene(doc), l);
}

// Holds one request: a later call before the hook runs replaces the earlier one. An empty name
// means nothing is pending. The name is checked when the load runs.
void Scenes::load_scene(std::string_view name) { pending_scene_ = std::string(name); }

// Nothing is read until the hook runs. Starting another load destroys one still in progress, and
// references to it end there.
SceneLoad& Scenes::load_scene_background(std::string_view name) {
    background_load_ = std::make_unique<SceneLoad>(std::string(name));
    return *background_load_;
}

void Scenes::advance_background_load() {
    SceneLoad& load = *background_load_;
    if (load.failed_ || load.done_) return;
    // The first step reads and parses the whole file, so progress counts steps, not bytes read.
    if (!load.read_) {
        load.read_ = true;
        try {
            require_plain_name("scene", load.target_);
            std::string path = scene_path(load.target_);
            load.doc_ = std::make_shared<Json>(read_asset(path, world_.assets_dir));
        } catch (const DataError& e) {
            load.failed_ = true;
            load.error_ = e.what();
            Log::error("Cannot load scene \"" + load.target_ + "\": " + e.what());
            return;
        }
    }
    // Steps of 15 give 15, 30, 45, 60, 75 and 90, so the sixth call reaches 90 and activates in
    // that same call when allowed. A held load stays at 90.
    load.progress_ = std::min(SceneLoad::held_progress, load.progress_ + SceneLoad::progress_per_frame);
    if (load.progress_ < SceneLoad::held_progress || !load.allow_activation) return;
    std::string path = scene_path(load.target_);
    try {
        SceneReader reader(world_, path);
        std::vector<SceneObject*> roots = reader.build_scene(*load.doc_);
        load.progress_ = 100.0f;
        load.done_ = true;
        // Moved out before the scene is replaced: if the replacement starts another background
        // load, that one takes the empty slot and this object lives on, so load stays valid.
        std::unique_ptr<SceneLoad> keep = std::move(background_load_);
        replace_scene(std::move(roots), load.target_);
        // The finished load object is dropped; callers keep no pointer past done().
        finished_load_ = std::move(keep);
    } catch (const DataError& e) {
        load.failed_ = true;
        load.error_ = e.what();
        Log::error("Cannot load scene \"" + load.target_ + "\": " + e.what());
    }
}

void Scenes::apply_pending_scene() {
    if (!pending_scene_.empty()) {
        // Cleared before loading, so a load_scene call made during the replacement is kept for the
        // next run, and a scene that fails is not tried again.
        std::string name = std::exchange(pending_scene_, {});
        try {
            load_scene_now(name);
        } catch (const DataError& e) {
            Log::error("Cannot load scene \"" + name + "\": " + e.what());
        }
    }
    if (background_load_) advance_background_load();
}

}  // namespace engine
