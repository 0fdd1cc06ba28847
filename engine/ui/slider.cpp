/*
 * Keeps a number inside a range and mirrors it into the anchors of two optional rects. The setters
 * that notify end in set_value, which stores through set_value_without_notify and then compares
 * old with new to decide on the event; a drag enters the same path as a fraction of the width.
 * Storing runs refresh, which clamps again because the public value field can also be written
 * directly. The slider is listed with the world's Interface service only between on_enabled and
 * on_disabled.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_TYPE(Slider, "Slider") {
    t.field("min_value", &Slider::min_value);
    t.field("max_value", &Slider::max_value);
    t.field("value", &Slider::value);
    t.field("whole_numbers", &Slider::whole_numbers);
    t.field("interactable", &Slider::interactable);
    t.field("on_value_changed", &Slider::on_value_changed);
    t.field("fill_rect", &Slider::fill_rect);
    t.field("handle_rect", &Slider::handle_rect);
    t.operation("set_value", &Slider::set_value);
    t.operation("set_normalized_value", &Slider::set_normalized_value);
    t.operation("set_min_value", &Slider::set_min_value);
    t.operation("set_max_value", &Slider::set_max_value);
}

// Bounds may be given in either order. Rounding comes before clamping, so with whole numbers and a
// range of 0 to 2.5, 2.5 rounds to 3 and is held at 2. If the range holds no whole number, the
// lower bound rounded up wins: 0.2 to 0.8 gives lo 1, hi 0, and the result is 1.
float Slider::clamped(float v) const {
    float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
    if (whole_numbers) {
        v = std::round(v);
        lo = std::ceil(lo);
        hi = std::floor(hi);
        if (lo > hi) hi = lo;
    }
    return clamp(v, lo, hi);
}

void Slider::set_value(float v) {
    // The comparison uses the field as it stands, even if it was written directly and lies outside
    // the range.
    float before = value;
    set_value_without_notify(v);
    if (value != before) on_value_changed.fire(value);
}

void Slider::set_value_without_notify(float v) {
    value = clamped(v);
    refresh();
}

float Slider::normalized_value() const {
    // Equal bounds would divide by zero below. A reversed range still works: min 10, max 0 and
    // value 7.5 give -2.5 / -10 = 0.25.
    if (min_value == max_value) return 0;
    return clamp01((value - min_value) / (max_value - min_value));
}

void Slider::set_normalized_value(float t) {
    set_value(min_value + (max_value - min_value) * clamp01(t));
}

void Slider::set_min_value(float v) {
    min_value = v;
    // Storing the current value again pulls it into the new range, which can fire the event:
    // raising the minimum to 3 turns a value of 1 into 3.
    set_value(value);
}

void Slider::set_max_value(float v) {
    max_value = v;
    set_value(value);
}

bool Slider::is_interactable() const {
    return interactable && CanvasGroup::effective_interactable(object());
}

void Slider::drag_to(Vec2 screen) {
    auto* rt = get_component<RectTransform>();
    if (!rt) return;
    Rect r = rt->rect();
    if (r.width <= 0) return;
    // The rect is in local space, so the screen point, placed at the slider's own depth, is
    // brought there first. With r.x -50 and width 200, a local x of 0 gives 0.25.
    Vec3 local = transform().inverse_transform_point({screen.x, screen.y, rt->position().z});
    set_normalized_value((local.x - r.x) / r.width);
}

void Slider::refresh() {
    value = clamped(value);
    float t = normalized_value();
    if (RectTransform* fill = fill_rect.get()) {
        // Anchors are written only when they differ, so repeated refreshes of an unchanged value
        // leave the rects untouched.
        if (fill->anchor_max.x != t || fill->anchor_min.x != 0) {
            fill->anchor_min.x = 0;
            fill->anchor_max.x = t;
        }
    }
    if (RectTransform* handle = handle_rect.get()) {
        if (handle->anchor_min.x != t || handle->anchor_max.x != t) {
            handle->anchor_min.x = t;
            handle->anchor_max.x = t;
        }
    }
}

void Slider::on_created() {
    refresh();
}

void Slider::on_enabled() {
    world().service<Interface>().add_slider(*this);
}

void Slider::on_disabled() {
    world().service<Interface>().remove_slider(*this);
}

}  // namespace engine
