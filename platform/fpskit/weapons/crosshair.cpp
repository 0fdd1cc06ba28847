/*
 * Turns the shown gun's spread into a distance in pixels and moves four ticks to it. target_gap
 * works out the distance wanted, on_late_frame eases gap_ towards it, and place writes gap_ and
 * the hidden state to the rect transforms. Enabling skips the easing.
 */
#include "platform/fpskit/weapons/crosshair.h"

#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"
#include "engine/data/registry.h"
#include "engine/scene/world.h"

namespace fpskit {
ENGINE_TYPE(fpskit::Crosshair, "Crosshair") {
    using C = fpskit::Crosshair;
    t.field("weapon", &C::weapon);
    t.field("sidearm", &C::sidearm);
    t.field("camera", &C::camera);
    t.field("top", &C::top);
    t.field("bottom", &C::bottom);
    t.field("left", &C::left);
    t.field("right", &C::right);
    t.field("min_gap", &C::min_gap);
    t.field("max_gap", &C::max_gap);
    t.field("response", &C::response);
}
}  // namespace fpskit

namespace fpskit {

namespace {
constexpr float degrees = 3.14159265358979f / 180.0f;
}

float Crosshair::spread_pixels(float spread, float fov, float height) {
    // The clamp keeps the half angle between 0.5 and 89.5 degrees, so its tangent is never zero. A
    // spread of 2 at a view of 60 on 1080 pixels gives 0.0349 / 0.5774 * 540, about 33 pixels.
    float half = std::clamp(fov, 1.0f, 179.0f) * 0.5f * degrees;
    float cone = std::clamp(spread, 0.0f, 60.0f) * degrees;
    return std::tan(cone) / std::tan(half) * height * 0.5f;
}

float Crosshair::target_gap() const {
    // The upper bound is never below the lower, as std::clamp requires: a min_gap of 10 with a
    // max_gap of 5 holds the gap at 10.
    float lo = std::max(0.0f, min_gap), hi = std::max(lo, max_gap);
    const Weapon* w = Weapon::shown(weapon.get(), sidearm.get());
    if (!w || !w->enabled() || !w->object().active_in_hierarchy()) return lo;
    const engine::Camera* cam = camera.get();
    float fov = cam ? cam->effective_field_of_view() : 60.0f;
    float px = spread_pixels(w->spread(), fov, float(engine::screen().height));
    return std::clamp(lo + px, lo, hi);
}

void Crosshair::on_enabled() {
    gap_ = target_gap();
    place();
}

void Crosshair::on_late_frame() {
    float want = target_gap();
    float dt = world().time.unscaled_delta;
    // The exponential makes the easing independent of the frame rate. At a response of 18 and 60
    // frames a second, k is about 0.26 of the remaining way.
    float k = 1.0f - std::exp(-std::max(0.0f, response) * std::max(0.0f, dt));
    gap_ = gap_ < 0 ? want : gap_ + (want - gap_) * k;
    // Easing alone never quite arrives; snapping lets place find unchanged positions and leave the
    // ticks alone.
    if (std::fabs(want - gap_) < 0.05f) gap_ = want;
    place();
}

// Each tick's pivot goes to the middle of its length, `gap_` out from the centre.
void Crosshair::place() {
    const Weapon* w = Weapon::shown(weapon.get(), sidearm.get());
    hidden_ = w && w->enabled() && w->object().active_in_hierarchy() && w->aim_amount() > 0.5f;
    struct Tick {
        engine::RectTransform* rt;
        float x, y;
    };
    const Tick ticks[] = {{top.get(), 0, 1}, {bottom.get(), 0, -1}, {left.get(), -1, 0},
                          {right.get(), 1, 0}};
    for (const Tick& t : ticks) {
        if (!t.rt) continue;
        if (t.rt->object().active_self() == hidden_) t.rt->object().set_active(!hidden_);
        // Half the tick's length along its own direction: a gap of 6 and a length of 10 put the
        // pivot 11 out.
        float half = (t.x != 0 ? t.rt->size_delta.x : t.rt->size_delta.y) * 0.5f;
        engine::Vec2 p{t.x * (gap_ + half), t.y * (gap_ + half)};
        if (t.rt->anchored_position.x != p.x || t.rt->anchored_position.y != p.y)
            t.rt->set_anchored_position(p);
    }
}

}  // namespace fpskit
