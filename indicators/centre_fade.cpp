/*
 * Sets a canvas group's alpha from the distance between this object and the screen centre.
 * on_created makes sure the group that on_late_frame requires exists.
 */
#include "indicators/centre_fade.h"

#include <algorithm>

#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "indicators/screen_direction.h"

namespace Vektra {
ENGINE_TYPE(Vektra::CentreFade, "CentreFade") {
    using C = Vektra::CentreFade;
    t.field("inner_radius", &C::inner_radius);
    t.field("outer_radius", &C::outer_radius);
    t.field("min_alpha", &C::min_alpha);
}
}  // namespace Vektra

namespace Vektra {

float CentreFade::alpha_at(float distance) const {
    float lo = std::clamp(min_alpha, 0.0f, 1.0f);
    float span = outer_radius - inner_radius;
    // Radii that nearly meet, or are reversed, give a hard step at inner_radius instead of a
    // division by almost zero.
    float t = span > 1e-3f ? std::clamp((distance - inner_radius) / span, 0.0f, 1.0f)
                           : (distance >= inner_radius ? 1.0f : 0.0f);
    // Smooths both ends of the ramp. With the defaults, distance 65 gives t = 0.25, smoothed to
    // about 0.156, and an alpha of about 0.325.
    t = t * t * (3 - 2 * t);
    return lo + (1 - lo) * t;
}

void CentreFade::on_created() {
    engine::SceneObject& o = object();
    if (!o.get_component<engine::CanvasGroup>()) o.add_component<engine::CanvasGroup>();
    group_ = o.get_component<engine::CanvasGroup>();
}

void CentreFade::on_late_frame() {
    engine::Vec3 p = transform().position();
    engine::Vec2 size = screen_direction::screen_size();
    float d = engine::length(engine::Vec2{p.x - size.x * 0.5f, p.y - size.y * 0.5f});
    float a = alpha_at(d);
    engine::CanvasGroup& g = group_.require();
    if (g.alpha != a) g.set_alpha(a);
}

}  // namespace Vektra
