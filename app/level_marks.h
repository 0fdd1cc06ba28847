#pragma once
// What a level shows a player to walk onto: its objective markers, each a
// trigger with a "Beacon" child that shows where (the MissionMarker prefab).
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace app {

inline bool is_marker(const engine::SceneObject& o) {
    bool trigger = false;
    for (const auto& c : o.components())
        if (auto* col = dynamic_cast<const engine::Collider*>(c.get())) trigger |= col->is_trigger;
    if (!trigger) return false;
    for (const engine::Transform* child : o.transform().children())
        if (child->object().name() == "Beacon") return true;
    return false;
}

// Calls f on `o` and every object below it, in scene order.
template <typename F>
void each_below(engine::SceneObject& o, F&& f) {
    f(o);
    for (engine::Transform* child : o.transform().children()) each_below(child->object(), f);
}

}  // namespace app
