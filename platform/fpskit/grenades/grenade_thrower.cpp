/*
 * Turns the held grenade input into an aimed arc and its release into a throw. on_frame drives it:
 * while the input is held, show_arc predicts the path and places the marks; on the first frame
 * without it, the arc is hidden and a launch is asked of the Grenades service. Both start from
 * throw_start, so the arc shown matches the throw.
 */
#include "platform/fpskit/grenades/grenade_thrower.h"

#include <algorithm>

#include "engine/data/registry.h"
#include "platform/fpskit/core/kit_scene.h"
#include "platform/fpskit/core/kit_sound.h"
#include "platform/fpskit/grenades/grenades.h"
#include "platform/fpskit/player/fps_player.h"

namespace fpskit {
ENGINE_TYPE(fpskit::GrenadeThrower, "GrenadeThrower") {
    t.field("input", &fpskit::GrenadeThrower::input);
    t.field("eye", &fpskit::GrenadeThrower::eye);
    t.field("count", &fpskit::GrenadeThrower::count);
    t.field("max_count", &fpskit::GrenadeThrower::max_count);
    t.field("throw_speed", &fpskit::GrenadeThrower::throw_speed);
}
}  // namespace fpskit

namespace fpskit {

Flight GrenadeThrower::throw_from(engine::Vec3 eye, engine::Vec3 forward, float speed) {
    // The level right vector: forward (0, 0, 1) gives (1, 0, 0). Looking straight up or down
    // leaves it zero, hence the fixed fallback.
    engine::Vec3 right{forward.z, 0, -forward.x};
    right = engine::length_squared(right) > 1e-6f ? engine::normalized(right) : engine::Vec3{1, 0, 0};
    Flight f;
    f.position = eye + forward * 0.4f + right * 0.25f - engine::Vec3{0, 0.2f, 0};
    f.velocity = forward * speed;
    return f;
}

Flight GrenadeThrower::throw_start() const {
    const engine::Transform& e = eye ? *eye : transform();
    return throw_from(e.position(), e.forward(), throw_speed);
}

bool GrenadeThrower::can_throw() const {
    if (count <= 0) return false;
    const FpsPlayer* p = object().get_component<FpsPlayer>();
    return !p || p->in_control();
}

void GrenadeThrower::on_frame() {
    const InputState& in = input->current();
    if (in.grenade && can_throw()) {
        aiming_ = true;
        show_arc();
        return;
    }
    // Also reached with the input still held once can_throw fails; the aim then ends and the
    // second check below prevents a throw.
    if (!aiming_) return;
    aiming_ = false;
    hide_arc();
    if (!can_throw()) return;
    GrenadeThrow t;
    const Flight f = throw_start();
    t.from = f.position;
    t.velocity = f.velocity;
    t.side = Side::Friendly;
    t.thrower = &object();
    t.by_player = true;
    // launch refuses when all its slots are taken, so the count drops only after it succeeds.
    if (!world().service<Grenades>().launch(t)) return;
    --count;
    ++thrown_;
    play_kit_sound_2d("grenade_throw");
}

void GrenadeThrower::show_arc() {
    engine::World& w = world();
    arc_count_ = predict_arc(w, throw_start(), &object(), arc_, 3, true);
    if (!marks_made_) {
        // Set before the lookup, so a scene without a mark is tried once and the arc is then
        // computed but not drawn.
        marks_made_ = true;
        if (const KitScene* links = KitScene::of(w))
            if (const engine::SceneObject* mark = links->grenade_mark.get())
                for (auto& m : marks_) {
                    m = &w.instantiate(*mark);
                    m->set_active(false);
                    mark_scale_ = m->transform().local_scale();
                }
    }
    // The first points are by the hand, too near the eye to read: the marks
    // begin a few steps out.
    // Farther marks are drawn larger, so the far end reads as well as the near.
    constexpr size_t skipped = 3;
    // At 15 m/s points lie about 0.75 m apart, so skipping three starts the marks some 2.25 m out.
    const engine::Vec3 from = (eye ? *eye : transform()).position();
    for (size_t i = 0; i < arc_points; ++i) {
        engine::SceneObject* m = marks_[i].get();
        if (!m) continue;
        const bool on = i + skipped < arc_count_;
        if (on) {
            const engine::Vec3 p = arc_[i + skipped];
            // Up to 4 m the size stays as made, at 10 m it is 2.5 times, from 16 m on 4 times. It
            // multiplies the stored scale, so growth does not build up over frames.
            const float grow = std::clamp(engine::length(p - from) / 4.0f, 1.0f, 4.0f);
            m->transform().set_position(p);
            m->transform().set_local_scale(mark_scale_ * grow);
        }
        if (m->active_self() != on) m->set_active(on);
    }
}

void GrenadeThrower::hide_arc() {
    for (auto& r : marks_)
        if (engine::SceneObject* m = r.get(); m && m->active_self()) m->set_active(false);
}

// With aiming_ cleared, letting go of the input after a disable throws nothing.
void GrenadeThrower::on_disabled() {
    aiming_ = false;
    hide_arc();
}

}  // namespace fpskit
