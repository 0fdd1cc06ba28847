#pragma once
// The triangles a navigation mesh is built from: collider shapes in world space
// turned into a triangle soup (boxes exactly, spheres and capsules as coarse
// polyhedra), every triangle wound so that the walkable test sees its outward
// side, and a hash of the whole input for the mesh cache.
#include <cstdint>
#include <vector>

#include "engine/physics/collider.h"

namespace fpskit {

struct NavGeometry {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle

    int vertex_count() const { return int(vertices.size() / 3); }
    int triangle_count() const { return int(triangles.size() / 3); }
    bool empty() const { return triangles.empty(); }

    void add_shape(const engine::WorldShape& shape);
    // A 64-bit FNV-1a hash of the vertices and triangles.
    uint64_t hash() const;

private:
    int add_vertex(engine::Vec3 p);
    // Adds a triangle, flipped when needed so its normal points away from `inside`.
    void add_triangle(int a, int b, int c, engine::Vec3 inside);
    void add_box(const engine::WorldShape& s);
    void add_sphere(engine::Vec3 centre, float radius);
    void add_capsule(const engine::WorldShape& s);
};

}  // namespace fpskit
