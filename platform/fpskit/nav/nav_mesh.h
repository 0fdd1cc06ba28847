#pragma once
// A built navigation mesh (a Detour solo mesh) and how it is made: Recast
// rasterises the geometry into voxels of the given cell size, keeps what an
// agent of the given radius, height, climb and slope can stand on, and turns
// it into convex polygons. Meshes are cached for the whole process by name,
// geometry and settings, so a scene that is loaded again reuses them, and on
// disk between runs when a cache folder is set (nav_disk_cache.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/vec.h"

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

// Polygon flags: every polygon can be walked; the ones off the mesh's largest
// connected piece (tops of crates, roofs) also carry the island flag, so random
// goals can keep to the ground everyone shares.
inline constexpr unsigned short nav_walk_flag = 1;
inline constexpr unsigned short nav_island_flag = 2;

class NavMesh {
public:
    NavMesh(std::string name, dtNavMesh* mesh, int polygons, int island_polygons,
            NavBuildSettings settings);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const std::string& name() const { return name_; }
    int polygon_count() const { return polygons_; }
    // Polygons off the largest connected piece.
    int island_polygon_count() const { return island_polygons_; }
    const NavBuildSettings& settings() const { return settings_; }
    // Detour reads the mesh only; its crowd takes a non-const pointer.
    dtNavMesh* detour() const { return mesh_; }

private:
    std::string name_;
    dtNavMesh* mesh_;
    int polygons_;
    int island_polygons_;
    NavBuildSettings settings_;
};

struct NavBuildResult {
    std::shared_ptr<const NavMesh> mesh;  // none when the build failed
    std::string error;                    // why it failed
};

// Builds a mesh now (no cache).
NavBuildResult build_nav_mesh(const std::string& name, const NavGeometry& geometry,
                              const NavBuildSettings& settings);

// The cached mesh (or failure) for this name, geometry and settings: from this
// process's cache, else from the disk cache, else built (and stored on disk).
NavBuildResult acquire_nav_mesh(const std::string& name, const NavGeometry& geometry,
                                const NavBuildSettings& settings);

// A connected piece of a mesh: its walkable area (square metres), a point on it
// (the centre of its largest polygon), its polygon count, and whether it is the
// largest piece (the ground everyone shares).
struct NavPiece {
    float area = 0;
    engine::Vec3 point{};
    int polygons = 0;
    bool main = false;
};
std::vector<NavPiece> nav_pieces(const NavMesh& mesh);

// Meshes built so far in this process (cache hits, in memory or on disk, do not count).
int nav_mesh_build_count();
// Forgets every cached mesh (tests and benchmarks).
void clear_nav_mesh_cache();

}  // namespace fpskit
