#include "platform/fpskit/grenades/grenade_thrower.h"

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

Flight GrenadeThrower::throw_start() const {
    const engine::Transform& e = eye ? *eye : transform();
    Flight f;
    const engine::Vec3 fwd = e.forward();
    f.position = e.position() + fwd * 0.4f - engine::Vec3{0, 0.15f, 0};
    f.velocity = fwd * throw_speed;
    return f;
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
    if (!world().service<Grenades>().launch(t)) return;
    --count;
    ++thrown_;
    play_kit_sound_2d("grenade_throw");
}

void GrenadeThrower::show_arc() {
    engine::World& w = world();
    arc_count_ = predict_arc(w, throw_start(), &object(), arc_);
    if (!marks_made_) {
        marks_made_ = true;
        if (const KitScene* links = KitScene::of(w))
            if (const engine::SceneObject* mark = links->grenade_mark.get())
                for (auto& m : marks_) {
                    m = &w.instantiate(*mark);
                    m->set_active(false);
                }
    }
    // The first point is in the hand: the marks begin one step out.
    for (size_t i = 0; i < arc_points; ++i) {
        engine::SceneObject* m = marks_[i].get();
        if (!m) continue;
        const bool on = i + 1 < arc_count_;
        if (on) m->transform().set_position(arc_[i + 1]);
        if (m->active_self() != on) m->set_active(on);
    }
}

void GrenadeThrower::hide_arc() {
    for (auto& r : marks_)
        if (engine::SceneObject* m = r.get(); m && m->active_self()) m->set_active(false);
}

void GrenadeThrower::on_disabled() {
    aiming_ = false;
    hide_arc();
}

}  // namespace fpskit
