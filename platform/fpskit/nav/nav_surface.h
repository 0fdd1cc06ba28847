#pragma once
// NavSurface: put on a map's root object. When it becomes active it gathers the
// solid (non-trigger) colliders of its subtree and builds the map's navigation
// mesh (or takes it from the process-wide cache: same name, same geometry, same
// parameters), then becomes the world's active navigation surface. A mesh that
// cannot be built is logged once as an error naming the map; the surface then
// stays active without a mesh (Navigation::ready() is false).
//
// Scene data: {"type": "NavSurface", "fields": {"agent_radius": 0.4,
//   "agent_height": 1.8, "max_climb": 0.45, "max_slope": 45, "cell_size": 0.2,
//   "cell_height": 0.1, "name": "dust1map"}}
#include <memory>
#include <string>

#include "engine/scene/behaviour.h"

namespace fpskit {

class NavMesh;

class NavSurface : public engine::Behaviour {
public:
    float agent_radius = 0.4f;
    float agent_height = 1.8f;
    float max_climb = 0.45f;
    float max_slope = 45.0f;  // degrees
    float cell_size = 0.2f;
    float cell_height = 0.1f;
    std::string name;  // "" : the object's name

    // The surface's name as logged and reported.
    const std::string& surface_name() const;
    // The built mesh (none before activation or when the build failed).
    const std::shared_ptr<const NavMesh>& mesh() const { return mesh_; }

    void on_enabled() override;
    void on_disabled() override;

private:
    void build();
    std::shared_ptr<const NavMesh> mesh_;
};

}  // namespace fpskit
