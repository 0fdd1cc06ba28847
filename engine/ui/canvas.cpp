#include "engine/ui/canvas.h"

#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER(Canvas, "Canvas") {
    t.field("sort_order", &Canvas::sort_order);
}

bool Canvas::is_root(const Canvas& canvas) {
    for (Transform* p = canvas.transform().parent(); p; p = p->parent())
        if (auto* c = p->object().get_component<Canvas>(); c && c->enabled()) return false;
    return true;
}

void Canvas::on_created() {
    // Every canvas carries a rect transform so that its children lay out against it.
    if (!object().get_component<RectTransform>()) object().add_component<RectTransform>();
}

void Canvas::on_enabled() {
    static uint64_t next_sequence = 0;
    sequence_ = ++next_sequence;
    world().service<Interface>().add_canvas(*this);
}

void Canvas::on_disabled() {
    world().service<Interface>().remove_canvas(*this);
}

}  // namespace engine
