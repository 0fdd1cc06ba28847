#pragma once
// Triangle meshes of the mesh renderer's unit primitives (see
// engine/render/mesh_renderer.h for their sizes), as positions and outward
// normals. Triangles wind so that a face seen from outside is counter-clockwise
// on screen under the engine's left-handed view and projection.
#include <cstdint>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/render/mesh_renderer.h"

namespace app::window {

struct MeshVertex {
    engine::Vec3 position;
    engine::Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
};

MeshData make_primitive(engine::PrimitiveShape shape);

}  // namespace app::window
