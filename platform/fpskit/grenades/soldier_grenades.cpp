// The soldiers' grenades: throwing one at a target in cover, and running from
// one that lands near.
#include <cmath>

#include "engine/core/math/mathf.h"
#include "platform/fpskit/ai/internal/pack_board.h"
#include "platform/fpskit/ai/soldier.h"
#include "platform/fpskit/core/kit_settings.h"
#include "platform/fpskit/core/kit_sound.h"
#include "platform/fpskit/grenades/grenades.h"

namespace fpskit {

namespace {
using engine::Vec3;
constexpr float nearest_throw = 6.0f;    // metres: closer, the blast would reach the thrower
constexpr float farthest_throw = 28.0f;
constexpr float throw_max_speed = 20.0f;
constexpr float flee_margin = 2.5f;      // metres beyond the blast radius it runs to
}  // namespace

void Soldier::try_grenade() {
    const double now = world().time.time;
    if (grenades <= 0 || now < next_grenade_try_) return;
    next_grenade_try_ = now + 0.5;
    Damageable* t = target_.get();
    if (!t || !t->alive() || !t->exposed() || last_seen_ < 0) return;
    const SkillProfile& skill = current_skill();
    if (now - last_seen_ < skill.grenade_after) return;
    Grenades& pool = world().service<Grenades>();
    if (pool.in_air(board_, object().id())) return;
    PackBoard* board = board_ >= 0 ? &world().service<PackBoards>().board(board_) : nullptr;
    double& next = board ? board->next_grenade : own_next_grenade_;
    if (now < next) return;
    // Onto the ground where the target was last seen, off by the soldier's aim.
    Vec3 onto = last_known_ - Vec3{0, 1.1f, 0};
    const Vec3 from = transform().transform_point({0.25f, 1.9f, 0.2f});
    const float d = std::hypot(onto.x - from.x, onto.z - from.z);
    if (d < nearest_throw || d > farthest_throw) return;
    const float miss = d * std::tan(skill.aim_error * engine::deg2rad) * 0.5f;
    const float a = rng_.range(0.0f, 2.0f * engine::pi), r = miss * std::sqrt(rng_.value());
    onto += Vec3{std::cos(a) * r, 0, std::sin(a) * r};
    // The first launch angle whose flight comes down near the place (over the
    // cover, not into it); none: no throw this time.
    GrenadeThrow th;
    bool found = false;
    for (float degrees : {50.0f, 40.0f, 60.0f, 30.0f}) {
        Flight f;
        f.position = from;
        if (!lob_velocity(from, onto, degrees, throw_max_speed, f.velocity)) continue;
        const Vec3 touch = first_touch(world(), f, &object());
        if (std::hypot(touch.x - onto.x, touch.z - onto.z) > 2.0f) continue;
        th.velocity = f.velocity;
        found = true;
        break;
    }
    if (!found) return;
    th.from = from;
    th.side = side();
    th.thrower = &object();
    th.pack = board_;
    if (!pool.launch(th)) return;
    --grenades;
    ++grenades_thrown_;
    next = now + skill.grenade_interval;
    play_kit_sound("grenade_throw", from);
}

// Away from a grenade of the other side that landed within its blast radius,
// to a place on the mesh beyond it; until it has gone off the soldier only runs.
bool Soldier::flee_grenades() {
    const double now = world().time.time;
    if (fleeing_) {
        if (now < flee_until_) {
            crouched_ = false;
            if (moving_ && engine::length_squared(velocity()) > 0.04f)
                face(transform().position() + velocity(), world().time.delta);
            return true;
        }
        fleeing_ = false;
        halt();
    }
    if (!mover_->can_move()) return false;
    const Grenades& pool = world().service<Grenades>();
    const Vec3 at = transform().position();
    const LiveGrenade* g = pool.danger_near(at, side(), pool.radius);
    if (!g) return false;
    Vec3 away{at.x - g->flight.position.x, 0, at.z - g->flight.position.z};
    if (engine::length_squared(away) < 1e-4f) away = -transform().forward();
    away = engine::normalized(Vec3{away.x, 0, away.z});
    // Straight away first, then turned a little either way (a wall behind it).
    const float reach = pool.radius + flee_margin;
    for (float turn : {0.0f, 50.0f, -50.0f, 100.0f, -100.0f}) {
        const float c = std::cos(turn * engine::deg2rad), s = std::sin(turn * engine::deg2rad);
        const Vec3 dir{away.x * c - away.z * s, 0, away.x * s + away.z * c};
        Vec3 goal;
        if (!mover_->snap(g->flight.position + dir * reach, 3.0f, goal)) continue;
        if (engine::length_squared(goal - g->flight.position) < pool.radius * pool.radius) continue;
        burst_left_ = 0;
        crouched_ = false;
        at_cover_ = false;
        has_cover_ = false;
        move_to(goal, run_speed);
        if (!moving_) continue;
        fleeing_ = true;
        flee_until_ = g->explode_at + 0.2;
        return true;
    }
    return false;
}

}  // namespace fpskit
