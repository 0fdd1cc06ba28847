/*
 * Registers CanvasRenderer with its one data field, `color`.
 */
#include "engine/render/canvas_renderer.h"

#include "engine/data/registry.h"

namespace engine {

ENGINE_TYPE(CanvasRenderer, "CanvasRenderer") {
    t.field("color", &CanvasRenderer::color);
}

}  // namespace engine
