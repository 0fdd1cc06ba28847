#include "game/fx/gizmo.h"

#include "engine/data/registry.h"
#include "engine/render/gizmo.h"
#include "engine/scene/transform.h"

namespace game {

ENGINE_TYPE(Gizmo, "Gizmo") {
    t.field("color", &Gizmo::color);
    t.field("radius", &Gizmo::radius);
    t.field("isWireMesh", &Gizmo::isWireMesh);
}

void Gizmo::on_gizmo_draw(engine::GizmoDraw& draw) {
    draw.color = color;
    color.a = 0.6f;
    // The gizmo pass records wire spheres only; a solid marker is drawn as one too.
    draw.wire_sphere(transform().position(), radius);
}

}  // namespace game
