// TweenRTPosition and TweenRTSize: the object's rect transform. Without one the
// tween animates nothing (a warning says so when it is created); it still times,
// loops and fires its events.
#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/ui/rect_transform.h"
#include "tweens/tween_kinds.h"

namespace Flen {

namespace {

engine::Vec2 lerp_unclamped(engine::Vec2 a, engine::Vec2 b, float f) {
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

engine::Ref<engine::RectTransform> find_rect(const ITween& tween, const char* kind) {
    engine::RectTransform* rect = tween.get_component<engine::RectTransform>();
    if (!rect)
        engine::Log::warning(std::string(kind) + " on \"" + tween.object().path() +
                             "\" has no RectTransform to animate");
    return rect;
}

}  // namespace

ITween::Applier TweenRTPosition::Evaluate() {
    engine::Ref<engine::RectTransform> rect = find_rect(*this, "TweenRTPosition");
    return [this, rect](float f) {
        if (engine::RectTransform* r = rect.get())
            r->set_anchored_position(lerp_unclamped(from, to, f));
    };
}

ITween::Applier TweenRTSize::Evaluate() {
    engine::Ref<engine::RectTransform> rect = find_rect(*this, "TweenRTSize");
    return [this, rect](float f) {
        if (engine::RectTransform* r = rect.get()) r->set_size_delta(lerp_unclamped(from, to, f));
    };
}

}  // namespace Flen

namespace Flen {
ENGINE_TYPE(Flen::TweenRTPosition, "TweenRTPosition") {
    t.base<Flen::ITween>();
    t.field("from", &Flen::TweenRTPosition::from);
    t.field("to", &Flen::TweenRTPosition::to);
}
}  // namespace Flen

namespace Flen {
ENGINE_TYPE(Flen::TweenRTSize, "TweenRTSize") {
    t.base<Flen::ITween>();
    t.field("from", &Flen::TweenRTSize::from);
    t.field("to", &Flen::TweenRTSize::to);
}
}  // namespace Flen
