/*
 * Ties a map object to its navigation mesh. Enabling gathers the colliders from the object down,
 * acquires a mesh for them and registers the surface with the world's Navigation service;
 * disabling only unregisters it and keeps the mesh. The geometry is read at that moment, so
 * colliders changed later are seen at the next enabling.
 */
#include "platform/fpskit/nav/nav_surface.h"

#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "platform/fpskit/nav/nav_mesh.h"
#include "platform/fpskit/nav/navigation.h"

namespace fpskit {
ENGINE_TYPE(fpskit::NavSurface, "NavSurface") {
    t.field("agent_radius", &fpskit::NavSurface::agent_radius);
    t.field("agent_height", &fpskit::NavSurface::agent_height);
    t.field("max_climb", &fpskit::NavSurface::max_climb);
    t.field("max_slope", &fpskit::NavSurface::max_slope);
    t.field("cell_size", &fpskit::NavSurface::cell_size);
    t.field("cell_height", &fpskit::NavSurface::cell_height);
    t.field("name", &fpskit::NavSurface::name);
}
}  // namespace fpskit

namespace fpskit {

const std::string& NavSurface::surface_name() const {
    return name.empty() ? object().name() : name;
}

void NavSurface::on_enabled() {
    // Comes first, so that mesh() is already set, or null after a failure, when the service is
    // told.
    build();
    world().service<Navigation>().surface_enabled(*this);
}

void NavSurface::on_disabled() { world().service<Navigation>().surface_disabled(*this); }

void NavSurface::build() {
    NavGeometry geometry;
    geometry.add_colliders(object());
    // Filled by position, so the order has to follow NavBuildSettings; swapped floats would still
    // compile.
    NavBuildSettings settings{agent_radius, agent_height, max_climb, max_slope, cell_size, cell_height};
    NavBuildResult result = acquire_nav_mesh(surface_name(), geometry, settings);
    mesh_ = std::move(result.mesh);
    if (!mesh_)
        engine::Log::error("Navigation: cannot build a navigation mesh for \"" + surface_name() +
                           "\": " + result.error);
}

}  // namespace fpskit
