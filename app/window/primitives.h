#pragma once
// Triangle meshes of the mesh renderer's unit primitives (see
// engine/render/mesh_renderer.h for their sizes), as positions, outward
// normals and texture coordinates. Triangles wind so that a face seen from outside is counter-clockwise
// on screen under the engine's left-handed view and projection.
#include <cstdint>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/render/mesh_renderer.h"

namespace app::window {

// Texture coordinates: `uv` runs 0..1 across each face (a box's face, the
// plane, once around and bottom to top of a round shape); `span` is that face's
// size in the primitive's own units along u and v, so uv * span * scale gives
// metres. `tangent` is the object-space direction of increasing u; v runs along
// cross(normal, tangent) up to sign (up on a box's sides and round shapes).
struct MeshVertex {
    engine::Vec3 position;
    engine::Vec3 normal;
    engine::Vec3 tangent;
    engine::Vec2 uv;
    engine::Vec2 span;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
};

MeshData make_primitive(engine::PrimitiveShape shape);

}  // namespace app::window
