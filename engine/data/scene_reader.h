#pragma once
// Reads scene and prefab files into scene objects.
//
// A scene file:   {"objects": [ENTRY, ...]}
// A prefab file:  ENTRY (the template's root)
// ENTRY:          {"name": "Panel", "id": "panel", "tag": "Untagged", "layer": 0,
//                  "active": true, "survive": false,
//                  "position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z],
//                  "components": [{"type": "Label", "enabled": true,
//                                  "fields": {"text": "Hello"}}],
//                  "children": [ENTRY, ...]}
// A prefab instance: {"prefab": "Name", ...ENTRY keys..., "overrides": {"Child/Path": ENTRY}}
//   For an instance (and its overrides) "components" entries change the
//   component of that type already on the object, or add one when it has none.
// References are object paths from the scene's roots ("Canvas/Panel"), "#id",
// or, inside a prefab file, paths below the prefab's root ("." is the root).
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/types/contexts.h"
#include "engine/types/type_info.h"

namespace engine {

// One scene or prefab file builds at most this many objects (prefab instances
// count their templates' objects) nested at most this deep.
inline constexpr size_t scene_object_limit = 100000;
inline constexpr int scene_depth_limit = 32;

class SceneObject;
class World;

class SceneReader final : public ReadContext {
public:
    SceneReader(World& world, std::string file_label);
    ~SceneReader() override;

    // Files and text as in json_text.h and data_file.h: a DataError names the
    // label, the position and what is wrong.
    static Json parse_file(const std::string& path, const std::string& label);
    static Json parse_text(std::string_view text, const std::string& label);

    // Builds the scene's root objects unspawned. On error, deletes what it
    // built and raises a DataError.
    std::vector<SceneObject*> build_scene(const Json& doc);
    // Builds a prefab template root (unspawned, owned by the world's templates).
    SceneObject* build_prefab(const Json& doc);

    SceneObject& resolve_object(std::string_view path) override;
    SceneObject& resolve_prefab(std::string_view name) override;
    [[noreturn]] void fail(const std::string& message) override;

private:
    struct FieldJob {
        Component* component;
        const Json* fields;
        std::string object_path;
    };
    SceneObject* build_entry(const Json& e, SceneObject* parent, const std::string& parent_path,
                             int depth);
    void apply_entry(SceneObject& o, const Json& e, const std::string& path, bool merge,
                     int depth);
    void count_objects(const std::string& path, size_t more);
    void apply_components(SceneObject& o, const Json& list, const std::string& path, bool merge);
    void run_field_jobs();
    [[noreturn]] void fail_at(const std::string& path, const std::string& message);

    World& world_;
    std::string label_;
    std::vector<SceneObject*> roots_;
    bool prefab_mode_ = false;
    std::unordered_map<std::string, SceneObject*> ids_;
    std::vector<FieldJob> jobs_;
    std::string current_path_;
    std::string current_field_;
    size_t objects_ = 0;
};

}  // namespace engine
