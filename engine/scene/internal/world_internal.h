#pragma once
// What the engine's own parts reach inside a world: scene objects and
// components report renames, activity and destruction; copying and the scene
// reader make objects; the scene service keeps prefab templates and replaces
// the scene's roots. Game code uses World's public calls.
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/world.h"

namespace engine {

struct WorldInternal {
    static void refresh_live(World& w, Component& c) { w.refresh_live(c); }
    static void request_destroy(World& w, SceneObject& o) { w.request_destroy(o); }
    static void request_destroy(World& w, Component& c) { w.request_destroy(c); }
    static void attach_root(World& w, SceneObject& o) { w.attach_root(o); }
    static void detach(World& w, SceneObject& o) { w.detach(o); }
    static void log_move(World& w, Transform& t) { w.log_move(t); }
    static void update_activity(World& w, SceneObject& o) { w.update_activity(o); }
    static void index_rename(World& w, SceneObject& o, const std::string& old_name) {
        w.index_rename(o, old_name);
    }
    static void index_retag(World& w, SceneObject& o, const std::string& old_tag) {
        w.index_retag(o, old_tag);
    }
    static SceneObject* make_object(World& w, std::string name) {
        return w.make_object(std::move(name));
    }
    // A prefab's root joins the world's templates (never active, deleted with the world).
    static void keep_template(World& w, SceneObject& root) { w.keep_template(root); }
    // The roots that do not survive a load go (their disabled and destroyed
    // calls first), then `roots` become the scene and are spawned.
    static void replace_roots(World& w, std::vector<SceneObject*> roots) {
        w.replace_roots(std::move(roots));
    }
};

}  // namespace engine
