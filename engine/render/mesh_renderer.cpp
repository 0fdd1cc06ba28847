/*
 * Registers the mesh renderer's data fields, resolves its model name to a loaded model at
 * creation, and derives its world box from that model or, without one, from the primitive's fixed
 * local box.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/data/registry.h"
#include "engine/scene/transform.h"

namespace engine {

ENGINE_TYPE(MeshRenderer, "MeshRenderer") {
    t.base<Renderer>();
    t.field("shape", &MeshRenderer::shape);
    t.field("color", &MeshRenderer::color);
    t.field("texture", &MeshRenderer::texture);
    t.field("roughness", &MeshRenderer::roughness);
    t.field("tiling", &MeshRenderer::tiling);
    t.field("tiling_per_face", &MeshRenderer::tiling_per_face);
    t.field("model", &MeshRenderer::model);
    t.field("view_model", &MeshRenderer::view_model);
}

void MeshRenderer::on_created() {
    Renderer::on_created();
    // The name is looked up only here, so a later change to `model` leaves the drawn model as it
    // was.
    model_ = model.empty() ? nullptr : &load_model(world().assets_dir, model);
}

// The second vector holds half sizes: a capsule 2 high has 1 in y, and a plane 10 wide has 5 in x
// and no thickness.
Bounds MeshRenderer::local_bounds(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box:
        case PrimitiveShape::Sphere:
            return {{}, {0.5f, 0.5f, 0.5f}};
        case PrimitiveShape::Capsule:
        case PrimitiveShape::Cylinder:
            return {{}, {0.5f, 1.0f, 0.5f}};
        case PrimitiveShape::Plane:
            return {{}, {5.0f, 0.0f, 5.0f}};
    }
    return {{}, {0.5f, 0.5f, 0.5f}};
}

Bounds MeshRenderer::world_bounds() const {
    return transform_bounds(transform().local_to_world(),
                            model_ ? model_->bounds : local_bounds(shape));
}

}  // namespace engine
