#pragma once
// What a navigation mesh is built from: collider shapes in world space turned
// into a triangle soup (boxes exactly, spheres and capsules as coarse
// polyhedra), every triangle wound so that the walkable test sees its outward
// side, and a hash of the whole input for the mesh cache. The shapes are kept
// too: colliders are solid, so the builder fills their insides (the floor
// inside a closed house box is no ground).
#include <cstdint>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {
class SceneObject;
}

namespace fpskit {

struct NavGeometry {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle
    std::vector<engine::WorldShape> solids;

    int vertex_count() const { return int(vertices.size() / 3); }
    int triangle_count() const { return int(triangles.size() / 3); }
    bool empty() const { return triangles.empty(); }

    void add_shape(const engine::WorldShape& shape);
    // The solid static colliders of `root` and of its descendants that are
    // active by themselves (the root may be becoming active right now): not
    // triggers, not character controllers, nothing under a fighter.
    void add_colliders(const engine::SceneObject& root);
    // The hash (engine::Fnv1a) of the vertices and triangles.
    uint64_t hash() const;

private:
    int add_vertex(engine::Vec3 p);
    // Adds a triangle, flipped when needed so its normal points away from `inside`.
    void add_triangle(int a, int b, int c, engine::Vec3 inside);
    void add_box(const engine::WorldShape& s);
    void add_sphere(engine::Vec3 centre, float radius);
    void add_capsule(const engine::WorldShape& s);
};

// Where the vertical line through (x, z) runs inside the shape: from y0 up to
// y1. False when it misses. Capsules are taken as a row of spheres (a little
// thinner between them).
bool vertical_extent(const engine::WorldShape& shape, float x, float z, float& y0, float& y1);

}  // namespace fpskit
