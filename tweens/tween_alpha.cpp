#include "engine/data/registry.h"
#include "engine/ui/canvas_group.h"
#include "tweens/color_target.h"
#include "tweens/tween_kinds.h"

namespace Flen {

ITween::Applier TweenAlpha::Evaluate() {
    if (!SetAlpha) {
        engine::SceneObject& o = object();
        if (auto* group = o.get_component<engine::CanvasGroup>()) {
            engine::Ref<engine::CanvasGroup> target(group);
            SetAlpha = [target](float a) {
                if (engine::CanvasGroup* g = target.get()) g->alpha = a;
            };
        } else if (ColorTarget target = ColorTarget::find(o)) {
            // Red, green and blue are read back: another tween may drive them.
            SetAlpha = [target](float a) {
                engine::Color c;
                if (!target.get(c)) return;
                c.a = a;
                target.set(c);
            };
        } else {
            SetAlpha = [](float) {};
        }
    }
    return [this](float f) { SetAlpha(from + (to - from) * f); };
}

}  // namespace Flen

ENGINE_REGISTER(Flen::TweenAlpha, "TweenAlpha") {
    t.base<Flen::ITween>();
    t.field("from", &Flen::TweenAlpha::from);
    t.field("to", &Flen::TweenAlpha::to);
}
