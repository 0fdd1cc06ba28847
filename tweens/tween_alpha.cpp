#include "engine/data/registry.h"
#include "engine/ui/canvas_group.h"
#include "tweens/color_target.h"
#include "tweens/tween_kinds.h"

namespace Flen {

// The canvas group's opacity, through a pointer checked again only when some
// object has been destroyed since the last check.
void TweenAlpha::write_group(ITween& self, float eased) {
    auto& t = static_cast<TweenAlpha&>(self);
    const uint64_t destroyed = engine::Object::destroyed_count();
    if (t.group_checked_ != destroyed) {
        t.group_cache_ = t.group_.get();
        t.group_checked_ = destroyed;
    }
    if (t.group_cache_) t.group_cache_->alpha = t.from + (t.to - t.from) * eased;
}

// The address may be stale: step_run only prefetches it, and write_group rechecks the cache before
// writing.
const void* TweenAlpha::group_target(const ITween& self) {
    return static_cast<const TweenAlpha&>(self).group_cache_;
}

ITween::Applier TweenAlpha::Evaluate() {
    // A SetAlpha assigned beforehand is kept; group_ then stays unassigned and no direct writer is
    // set.
    if (!SetAlpha) {
        engine::SceneObject& o = object();
        if (auto* group = o.get_component<engine::CanvasGroup>()) {
            engine::Ref<engine::CanvasGroup> target(group);
            group_ = target;
            group_cache_ = group;
            group_checked_ = engine::Object::destroyed_count();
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
    if (group_.assigned()) set_writer<&write_group, &group_target>();
    // Reads from and to at each call: from 1, to 0, f 0.25 gives 0.75.
    return [this](float f) { SetAlpha(from + (to - from) * f); };
}

}  // namespace Flen

namespace Flen {
ENGINE_TYPE(Flen::TweenAlpha, "TweenAlpha") {
    t.base<Flen::ITween>();
    t.field("from", &Flen::TweenAlpha::from);
    t.field("to", &Flen::TweenAlpha::to);
}
}  // namespace Flen
