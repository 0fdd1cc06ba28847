/*
 * Registers a canvas with the Interface service while it is enabled and works out its scale on
 * demand. scale_factor() compares its inputs with the cached ones on each call, so nothing has to
 * announce a resized window or an edited scaler field.
 */
#include "engine/ui/canvas.h"

#include "engine/core/screen.h"
#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_TYPE(Canvas, "Canvas") {
    t.field("sort_order", &Canvas::sort_order);
}

bool Canvas::is_root(const Canvas& canvas) {
    // Starts at the parent, so the canvas itself does not count; a disabled canvas above is passed
    // over.
    for (Transform* p = canvas.transform().parent(); p; p = p->parent())
        if (auto* c = p->object().get_component<Canvas>(); c && c->enabled()) return false;
    return true;
}

float Canvas::scale_factor() const {
    Vec2 s{float(screen().width), float(screen().height)};
    if (!scaler_) {
        // -1 marks the unscaled result as settled, so losing the scaler raises changes_ once and
        // not on each read.
        if (cached_mode_ != -1) {
            cached_mode_ = -1;
            scale_ = 1;
            ++changes_;
        }
        return 1;
    }
    int mode = int(scaler_->mode);
    if (s != cached_screen_ || mode != cached_mode_ ||
        scaler_->reference_resolution != cached_reference_ || scaler_->match != cached_match_) {
        cached_screen_ = s;
        cached_mode_ = mode;
        cached_reference_ = scaler_->reference_resolution;
        cached_match_ = scaler_->match;
        float scale = scaler_->scale_factor(s);
        if (scale != scale_) ++changes_;
        scale_ = scale;
    }
    return scale_;
}

void Canvas::set_scaler(const CanvasScaler* scaler) {
    if (scaler == scaler_) return;
    scaler_ = scaler;
    // -2 equals neither -1 nor a ScaleMode value, so the cache is stale with or without a scaler.
    cached_mode_ = -2;  // recompute on the next read
    if (enabled()) world().service<Interface>().layout_structure_changed();
}

void Canvas::on_created() {
    // Every canvas carries a rect transform so that its children lay out against it.
    if (!object().get_component<RectTransform>()) object().add_component<RectTransform>();
}

void Canvas::on_enabled() {
    // Enabling a canvas again gives it a new, higher number, which moves it behind its equals in
    // enabling order.
    static uint64_t next_sequence = 0;
    sequence_ = ++next_sequence;
    if (auto* s = object().get_component<CanvasScaler>(); s && s->enabled() && !scaler_)
        set_scaler(s);
    world().service<Interface>().add_canvas(*this);
}

void Canvas::on_disabled() {
    world().service<Interface>().remove_canvas(*this);
}

}  // namespace engine
