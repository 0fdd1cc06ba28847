/*
 * Computes screen pixels per layout unit and hands this scaler to the Canvas on the same object
 * while enabled. The canvas keeps the pointer and calls scale_factor() through it, so
 * on_disabled() has to replace it with null.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/mathf.h"
#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"

ENGINE_ENUM_NAMES(engine::ScaleMode, {"Match", 0}, {"Fit", 1}, {"Fill", 2})

namespace engine {

ENGINE_TYPE(CanvasScaler, "CanvasScaler") {
    t.field("reference_resolution", &CanvasScaler::reference_resolution);
    t.field("mode", &CanvasScaler::mode);
    t.field("match", &CanvasScaler::match);
}

float CanvasScaler::scale_factor(Vec2 screen_size) const {
    if (!(reference_resolution.x > 0 && reference_resolution.y > 0)) return 1;
    if (!(screen_size.x > 0 && screen_size.y > 0)) return 1;
    float by_width = screen_size.x / reference_resolution.x;
    float by_height = screen_size.y / reference_resolution.y;
    float s = 1;
    switch (mode) {
        case ScaleMode::Fit:
            s = std::min(by_width, by_height);
            break;
        case ScaleMode::Fill:
            s = std::max(by_width, by_height);
            break;
        case ScaleMode::Match: {
            float m = clamp01(match);
            // Averaging logarithms makes the blend geometric: by_width 2, by_height 0.5 and match
            // 0.5 give exp2(0.5 - 0.5) = 1, where a plain average would give 1.25.
            s = std::exp2((1 - m) * std::log2(by_width) + m * std::log2(by_height));
            break;
        }
    }
    // Overflow, NaN and scales of 1e-4 or less become 1, so the result can be divided by.
    return std::isfinite(s) && s > 1e-4f ? s : 1.0f;
}

void CanvasScaler::on_enabled() {
    if (auto* c = object().get_component<Canvas>()) c->set_scaler(this);
}

void CanvasScaler::on_disabled() {
    if (auto* c = object().get_component<Canvas>()) c->set_scaler(nullptr);
}

}  // namespace engine
