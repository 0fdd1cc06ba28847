/*
 * Swings a knife from the player's eye while fire is pressed or held. Each swing starts the
 * cooldown and makes noise before it looks for a target, so a miss costs as much as a strike.
 * target_in_front then picks at most one enemy, and that one takes the hit.
 */
#include "platform/fpskit/weapons/melee_weapon.h"

#include <algorithm>
#include <cmath>

#include "engine/data/registry.h"
#include "engine/physics/physics.h"
#include "engine/scene/world.h"
#include "platform/fpskit/core/kit_sound.h"
#include "platform/fpskit/weapons/hitscan.h"

namespace fpskit {
ENGINE_TYPE(fpskit::MeleeWeapon, "MeleeWeapon") {
    using M = fpskit::MeleeWeapon;
    t.field("input", &M::input);
    t.field("eye", &M::eye);
    t.field("damage", &M::damage);
    t.field("range", &M::range);
    t.field("cooldown", &M::cooldown);
    t.field("half_angle", &M::half_angle);
    t.field("noise_radius", &M::noise_radius);
}
}  // namespace fpskit

namespace fpskit {

void MeleeWeapon::hold_fire(float seconds) {
    // Taking the later time means a short hold never cuts a running cooldown.
    ready_at_ = std::max(ready_at_, world().time.time + double(seconds));
}

void MeleeWeapon::on_frame() {
    const InputState& in = input->current();
    if (in.fire_held || in.fire_pressed) swing();
}

bool MeleeWeapon::swing() {
    engine::World& w = world();
    // False here means too early; further down it means that the swing met nobody.
    if (w.time.time < ready_at_) return false;
    ready_at_ = w.time.time + double(cooldown);
    ++swings_;
    last_struck_ = nullptr;
    play_kit_sound_2d("knife_swing");
    engine::SceneObject& player = eye->root().object();
    w.service<Combatants>().make_noise(eye->position(), noise_radius, Side::Friendly, &player);
    Damageable* target = target_in_front();
    if (!target) return false;
    Hit hit;
    hit.damage = damage;
    hit.by_player = true;
    hit.shooter = &player;
    hit.point = target->aim_point();
    hit.direction = engine::normalized(hit.point - eye->position());
    last_struck_ = target;
    target->take_hit(hit);
    play_kit_sound("hit_flesh", hit.point);
    return true;
}

// The nearest live enemy whose body is within reach, inside the cone in front
// of the eye, with nothing solid between.
Damageable* MeleeWeapon::target_in_front() const {
    engine::World& w = world();
    engine::Transform& view = *eye;
    const engine::SceneObject& player = view.root().object();
    engine::Vec3 from = view.position();
    engine::Vec3 forward = view.forward();
    // Comparing cosines saves an arccosine for each fighter: a half_angle of 50 asks for a dot
    // product of at least 0.643.
    float min_cos = std::cos(std::clamp(half_angle, 0.0f, 180.0f) * 3.14159265f / 180.0f);
    Damageable* best = nullptr;
    // Starts as the reach and shrinks to the nearest fighter accepted so far, so farther ones drop
    // out before the ray is cast.
    float best_d = range;
    for (Damageable* d : w.service<Combatants>().all()) {
        if (d->side != Side::Enemy || !d->alive()) continue;
        if (&d->transform().root() == &player.transform()) continue;
        engine::Vec3 to = d->aim_point() - from;
        float dist = engine::length(to);
        if (dist > best_d) continue;
        // Closer than a tenth of a millimetre there is no usable direction, so the cone and the
        // ray are both passed over.
        if (dist > 1e-4f && engine::dot(to / dist, forward) < min_cos) continue;
        engine::RaycastHit ray;
        // The view is blocked only if the first thing met belongs to something other than this
        // fighter; a ray that meets nothing counts as clear.
        if (dist > 1e-4f && cast_past(w, from, to, dist, &player, ray) &&
            damageable_of(*ray.collider) != d)
            continue;
        best = d;
        best_d = dist;
    }
    return best;
}

}  // namespace fpskit
