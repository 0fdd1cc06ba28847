#include "platform/fpskit/nav/nav_surface.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "platform/fpskit/core/combat.h"
#include "platform/fpskit/nav/nav_mesh.h"
#include "platform/fpskit/nav/navigation.h"

ENGINE_REGISTER(fpskit::NavSurface, "NavSurface") {
    t.field("agent_radius", &fpskit::NavSurface::agent_radius);
    t.field("agent_height", &fpskit::NavSurface::agent_height);
    t.field("max_climb", &fpskit::NavSurface::max_climb);
    t.field("max_slope", &fpskit::NavSurface::max_slope);
    t.field("cell_size", &fpskit::NavSurface::cell_size);
    t.field("cell_height", &fpskit::NavSurface::cell_height);
    t.field("name", &fpskit::NavSurface::name);
}

namespace fpskit {

namespace {

// The solid static colliders of an object and its children that are active by
// themselves (the surface's object is becoming active, its children follow
// right after). Characters (fighters, character controllers) are not ground.
void gather(const engine::SceneObject& o, NavGeometry& geometry,
            std::vector<engine::Collider*>& scratch) {
    if (!o.active_self() || o.get_component<Damageable>()) return;
    scratch.clear();
    o.get_components<engine::Collider>(scratch);
    for (engine::Collider* c : scratch)
        if (c->enabled() && !c->is_trigger && !dynamic_cast<engine::CharacterController*>(c))
            geometry.add_shape(c->world_shape());
    for (engine::Transform* child : o.transform().children()) gather(child->object(), geometry, scratch);
}

}  // namespace

const std::string& NavSurface::surface_name() const {
    return name.empty() ? object().name() : name;
}

void NavSurface::on_enabled() {
    build();
    world().service<Navigation>().surface_enabled(*this);
}

void NavSurface::on_disabled() { world().service<Navigation>().surface_disabled(*this); }

void NavSurface::build() {
    NavGeometry geometry;
    std::vector<engine::Collider*> scratch;
    gather(object(), geometry, scratch);
    NavBuildSettings settings{agent_radius, agent_height, max_climb, max_slope, cell_size, cell_height};
    NavBuildResult result = acquire_nav_mesh(surface_name(), geometry, settings);
    mesh_ = std::move(result.mesh);
    if (!mesh_)
        engine::Log::error("Navigation: cannot build a navigation mesh for \"" + surface_name() +
                           "\": " + result.error);
}

}  // namespace fpskit
