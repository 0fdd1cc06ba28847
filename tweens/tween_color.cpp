#include "engine/data/registry.h"
#include "tweens/color_target.h"
#include "tweens/tween_kinds.h"

namespace Flen {

ITween::Applier TweenColor::Evaluate() {
    if (!SetColor) {
        if (ColorTarget target = ColorTarget::find(object()))
            SetColor = [target](engine::Color c) { target.set(c); };
    }
    if (!SetColor) return [](float) {};
    if (applyAlpha) return [this](float f) { SetColor(from + (to - from) * f); };
    // Red, green and blue only: the target keeps its current alpha, so a
    // TweenAlpha on the same object can drive it independently.
    ColorTarget reader = ColorTarget::find(object());
    return [this, reader](float f) {
        engine::Color current;
        if (!reader.get(current)) return;
        engine::Color c = from + (to - from) * f;
        c.a = current.a;
        SetColor(c);
    };
}

}  // namespace Flen

namespace Flen {
ENGINE_TYPE(Flen::TweenColor, "TweenColor") {
    t.base<Flen::ITween>();
    t.field("applyAlpha", &Flen::TweenColor::applyAlpha);
    t.field("from", &Flen::TweenColor::from);
    t.field("to", &Flen::TweenColor::to);
}
}  // namespace Flen
