/*
 * Writes the grenade count into the Label beside it, clamped to 0 or more; the -1 that shown_ gets
 * on enabling therefore never matches, which forces a fresh text on the next frame.
 */
#include "platform/fpskit/grenades/grenade_label.h"

#include <algorithm>
#include <charconv>

#include "engine/data/registry.h"
#include "engine/ui/label.h"

namespace fpskit {
ENGINE_TYPE(fpskit::GrenadeLabel, "GrenadeLabel") {
    t.field("thrower", &fpskit::GrenadeLabel::thrower);
}
}  // namespace fpskit

namespace fpskit {

void GrenadeLabel::on_frame() {
    const int n = std::max(0, thrower->count);
    if (n == shown_) return;
    shown_ = n;
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    (void)ec;
    engine::Label& label = require_component<engine::Label>();
    label.text.assign("Grenades : ");
    label.text.append(digits, end);
}

}  // namespace fpskit
