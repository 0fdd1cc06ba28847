// The plain interface elements (labels, images, raw images, canvas groups):
// their registrations and their few functions.
#include "engine/core/math/mathf.h"
#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/raw_image.h"

ENGINE_ENUM_NAMES(engine::TextAlignment, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                  {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6},
                  {"LowerCenter", 7}, {"LowerRight", 8})
ENGINE_ENUM_NAMES(engine::ImageType, {"Simple", 0}, {"Filled", 1})

namespace engine {

ENGINE_TYPE(Label, "Label") {
    t.field("text", &Label::text);
    t.field("color", &Label::color);
    t.field("font_size", &Label::font_size);
    t.field("font", &Label::font);
    t.field("alignment", &Label::alignment);
    t.field("raycast_target", &Label::raycast_target);
    t.operation("set_text", &Label::set_text);
}

ENGINE_TYPE(Image, "Image") {
    t.field("color", &Image::color);
    t.field("sprite", &Image::sprite);
    t.field("raycast_target", &Image::raycast_target);
    t.field("image_type", &Image::image_type);
    t.field("fill_amount", &Image::fill_amount);
    t.operation("set_fill_amount", &Image::set_fill_amount);
}

ENGINE_TYPE(RawImage, "RawImage") {
    t.field("color", &RawImage::color);
    t.field("texture", &RawImage::texture);
    t.field("raycast_target", &RawImage::raycast_target);
}

// alpha is stored as given, through the field or the operation; effective_alpha() clamps it when
// it is used.
ENGINE_TYPE(CanvasGroup, "CanvasGroup") {
    t.field("alpha", &CanvasGroup::alpha);
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocks_raycasts", &CanvasGroup::blocks_raycasts);
    t.operation("set_alpha", &CanvasGroup::set_alpha);
}

// Keeps the stored amount in [0,1]: 1.3 becomes 1 and -0.2 becomes 0.
void Image::set_fill_amount(float amount) {
    fill_amount = clamp01(amount);
}

namespace {

// The enabled groups on the object and its ancestors, nearest first.
template <typename F>
void for_each_group(const SceneObject& object, F&& f) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        // A disabled group is skipped but the walk goes on above it; f ends the walk early by
        // returning false.
        if (auto* g = t->object().get_component<CanvasGroup>(); g && g->enabled())
            if (!f(*g)) return;
    }
}

}  // namespace

float CanvasGroup::effective_alpha(const SceneObject& object) {
    float a = 1;
    for_each_group(object, [&](const CanvasGroup& g) {
        a *= clamp01(g.alpha);
        return true;
    });
    return a;
}

bool CanvasGroup::effective_interactable(const SceneObject& object) {
    bool on = true;
    // The assignment is also the callback's result, so the walk stops at the first group that is
    // false. Without that stop, an ancestor set to true would overwrite the false found below it.
    for_each_group(object, [&](const CanvasGroup& g) { return on = g.interactable; });
    return on;
}

bool CanvasGroup::effective_blocks_raycasts(const SceneObject& object) {
    bool on = true;
    // Stops early like effective_interactable(): one enabled group that lets the pointer through
    // decides, whatever the groups above it say.
    for_each_group(object, [&](const CanvasGroup& g) { return on = g.blocks_raycasts; });
    return on;
}

}  // namespace engine
