/*
 * Cancels the parent's turn and scale after the frame's other work, using the offset captured at
 * creation. Without a parent the element is left as it is.
 */
#include "indicators/screen_upright.h"

#include <cmath>

#include "engine/core/math/quat.h"
#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"

namespace Vektra {
ENGINE_TYPE(Vektra::ScreenUpright, "ScreenUpright") {
    t.field("offset", &Vektra::ScreenUpright::offset);
}
}  // namespace Vektra

namespace Vektra {

void ScreenUpright::on_created() {
    if (auto* rt = object().get_component<engine::RectTransform>())
        offset = rt->anchored_position;
}

void ScreenUpright::on_late_frame() { place(); }

void ScreenUpright::place() {
    engine::Transform& t = transform();
    engine::Transform* parent = t.parent();
    if (!parent) return;
    engine::Vec3 scale = parent->lossy_scale();
    // A parent scale of 0.5 gives 2, and -1 gives -1, which undoes mirroring. An axis squeezed to
    // about zero has no usable inverse, so 1 is used instead of dividing by it.
    auto inverse = [](float s) { return std::fabs(s) > 1e-6f ? 1.0f / s : 1.0f; };
    engine::Vec3 local_scale{inverse(scale.x), inverse(scale.y), inverse(scale.z)};
    engine::Vec3 anchor = parent->position();
    engine::Vec3 at{anchor.x + offset.x, anchor.y + offset.y, anchor.z};
    if (t.local_scale() != local_scale) t.set_local_scale(local_scale);
    t.set_rotation(engine::Quat::identity());
    t.set_position(at);
}

}  // namespace Vektra
