#pragma once
// A mesh renderer draws a unit primitive under its transform, in the colour of
// its material:
//   Box       a 1 x 1 x 1 cube centred on the pivot
//   Sphere    diameter 1
//   Capsule   radius 0.5, height 2 along y
//   Cylinder  radius 0.5, height 2 along y
//   Plane     10 x 10 in the xz plane, facing +y
//
// Scene data: {"type": "MeshRenderer", "fields": {"shape": "Box", "color": [r, g, b, a]}}
// "color" is the shared material's colour; see Renderer::material().
#include "engine/core/math/color.h"
#include "engine/data/field_codec.h"
#include "engine/render/renderer.h"

namespace engine {

enum class PrimitiveShape { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };

class MeshRenderer : public Renderer {
public:
    PrimitiveShape shape = PrimitiveShape::Box;
    Color color = Color::white();

    Material shared_material() const override { return Material{color}; }
    // The primitive's local box under the transform (a rotated sphere gets the
    // box around its rotated local box).
    Bounds world_bounds() const override;
    // The primitive's box in its own space.
    static Bounds local_bounds(PrimitiveShape shape);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::PrimitiveShape, {"Box", 0}, {"Sphere", 1}, {"Capsule", 2},
                  {"Cylinder", 3}, {"Plane", 4})
