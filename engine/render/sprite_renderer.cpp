/*
 * Registers the sprite renderer's fields and its set_sprite operation, and computes its world box.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/data/registry.h"
#include "engine/scene/transform.h"

namespace engine {

ENGINE_TYPE(SpriteRenderer, "SpriteRenderer") {
    t.base<Renderer>();
    t.field("color", &SpriteRenderer::color);
    t.field("sprite", &SpriteRenderer::sprite);
    t.operation("set_sprite", &SpriteRenderer::set_sprite);
}

Bounds SpriteRenderer::world_bounds() const {
    // Half extents of 0.5 give the unit quad, flat in z before the transform.
    return transform_bounds(transform().local_to_world(), {{}, {0.5f, 0.5f, 0.0f}});
}

}  // namespace engine
