#pragma once
// A built navigation mesh (a Detour solo mesh) and how it is made: Recast
// rasterises the geometry into voxels of the given cell size, keeps what an
// agent of the given radius, height, climb and slope can stand on, and turns
// it into convex polygons. Meshes are cached for the whole process by name,
// geometry and settings, so a scene that is loaded again reuses them.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/fpskit/nav/nav_geometry.h"

class dtNavMesh;

namespace fpskit {

struct NavBuildSettings {
    float agent_radius = 0.4f;
    float agent_height = 1.8f;
    float max_climb = 0.45f;
    float max_slope = 45.0f;  // degrees
    float cell_size = 0.2f;
    float cell_height = 0.1f;

    bool operator==(const NavBuildSettings&) const = default;
};

class NavMesh {
public:
    NavMesh(std::string name, dtNavMesh* mesh, int polygons, NavBuildSettings settings);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const std::string& name() const { return name_; }
    int polygon_count() const { return polygons_; }
    const NavBuildSettings& settings() const { return settings_; }
    // Detour reads the mesh only; its crowd takes a non-const pointer.
    dtNavMesh* detour() const { return mesh_; }

private:
    std::string name_;
    dtNavMesh* mesh_;
    int polygons_;
    NavBuildSettings settings_;
};

struct NavBuildResult {
    std::shared_ptr<const NavMesh> mesh;  // none when the build failed
    std::string error;                    // why it failed
};

// Builds a mesh now (no cache).
NavBuildResult build_nav_mesh(const std::string& name, const NavGeometry& geometry,
                              const NavBuildSettings& settings);

// The cached mesh (or failure) for this name, geometry and settings; built on
// the first request.
NavBuildResult acquire_nav_mesh(const std::string& name, const NavGeometry& geometry,
                                const NavBuildSettings& settings);

// Meshes built so far in this process (cache hits do not count).
int nav_mesh_build_count();
// Forgets every cached mesh (tests and benchmarks).
void clear_nav_mesh_cache();

}  // namespace fpskit
