#include "engine/data/registry.h"
#include "tweens/tween_kinds.h"

namespace Flen {

// No target: the value itself is reported. With the defaults (0 to 1) listeners
// receive the eased factor.
void TweenTimer::write_value(ITween& self, float eased) {
    auto& t = static_cast<TweenTimer&>(self);
    t.onUpdated.fire(t.from + (t.to - t.from) * eased);
}

ITween::Applier TweenTimer::Evaluate() {
    set_writer<&write_value>();
    return [this](float f) { onUpdated.fire(from + (to - from) * f); };
}

}  // namespace Flen

namespace Flen {
ENGINE_TYPE(Flen::TweenTimer, "TweenTimer") {
    using Flen::TweenTimer;
    t.base<Flen::ITween>();
    t.field("from", &TweenTimer::from);
    t.field("to", &TweenTimer::to);
    t.field("onUpdated", &TweenTimer::onUpdated);
    t.operation("From", static_cast<void (TweenTimer::*)(float)>(&TweenTimer::From));
    t.operation("To", static_cast<void (TweenTimer::*)(float)>(&TweenTimer::To));
}
}  // namespace Flen
