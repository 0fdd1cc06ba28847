#pragma once
// A mesh renderer draws a unit primitive, or a model, under its transform, in
// the colour of its material:
//   Box       a 1 x 1 x 1 cube centred on the pivot
//   Sphere    diameter 1
//   Capsule   radius 0.5, height 2 along y
//   Cylinder  radius 0.5, height 2 along y
//   Plane     10 x 10 in the xz plane, facing +y
//
// Scene data: {"type": "MeshRenderer", "fields": {"shape": "Box", "color": [r, g, b, a],
//     "texture": "brick", "roughness": 0.8, "tiling": [1, 1], "tiling_per_face": false}}
// They make the shared material (see Renderer::material() and Material):
//   color            white; multiplies the texture
//   texture          "" (none); a name under assets/textures/ ("sand", "brick", ...)
//   roughness        0.8; 0 polished .. 1 matt
//   tiling           [1, 1]: texture repeats per metre along the surface's u and v
//                    (a box's sides: u across, v up)
//   tiling_per_face  false; true: `tiling` counts repeats per face instead
//
// "model": "rifle" draws assets/models/rifle.gltf instead of the shape (see
// model.h): its parts keep their own colours, the "tint" parts take `color`;
// a model is read when the renderer is created and a bad one fails the load.
// "view_model": true draws it in front of everything else (the weapon in the
// player's hands), so it never sinks into a wall it is pressed against.
#include "engine/core/math/color.h"
#include "engine/render/model.h"
#include "engine/render/renderer.h"
#include "engine/types/field_codec.h"

namespace engine {

enum class PrimitiveShape { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };

class MeshRenderer : public Renderer {
public:
    PrimitiveShape shape = PrimitiveShape::Box;
    Color color = Color::white();
    TextureName texture;
    float roughness = 0.8f;
    Vec2 tiling{1.0f, 1.0f};
    bool tiling_per_face = false;
    std::string model;  // "" draws `shape`
    bool view_model = false;

    // The model drawn, or none for a primitive.
    const Model* drawn_model() const { return model_; }
    void on_created() override;

    Material shared_material() const override {
        return Material{color, texture, roughness, tiling, tiling_per_face};
    }
    // The primitive's local box under the transform (a rotated sphere gets the
    // box around its rotated local box).
    Bounds world_bounds() const override;
    // The primitive's box in its own space.
    static Bounds local_bounds(PrimitiveShape shape);

private:
    const Model* model_ = nullptr;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::PrimitiveShape, {"Box", 0}, {"Sphere", 1}, {"Capsule", 2},
                  {"Cylinder", 3}, {"Plane", 4})
