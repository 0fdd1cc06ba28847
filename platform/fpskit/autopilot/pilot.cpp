#include "platform/fpskit/autopilot/pilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/mathf.h"
#include "platform/fpskit/ai/sight.h"
#include "platform/fpskit/core/combat.h"
#include "platform/fpskit/grenades/grenade_thrower.h"
#include "platform/fpskit/grenades/grenades.h"
#include "platform/fpskit/nav/navigation.h"
#include "platform/fpskit/pickups/pickup.h"
#include "platform/fpskit/player/player_lookup.h"
#include "platform/fpskit/weapons/weapon.h"

namespace fpskit {

using engine::Vec3;

namespace {

constexpr float replan_seconds = 0.5f;
constexpr float corner_reach = 0.5f;
constexpr float stuck_seconds = 2.0f;
constexpr float noise_memory = 4.0f;  // seconds a heard noise stays worth walking to
constexpr double trail_seconds = 3.0;  // between the points of where it has been
constexpr int explore_candidates = 6;
constexpr float glance_degrees = 50.0f;

float flat_distance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

float wrap_degrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}

}  // namespace

Pilot::Pilot(uint64_t seed) : rng_(seed ^ 0x9e3779b97f4a7c15ull) {
    corners_.reserve(Navigation::max_path_corners);
    tried_.reserve(32);
}

bool Pilot::find_player(engine::World& world) {
    if (player_ && input_ && !player_->dead()) return true;
    player_ = nullptr;
    input_ = nullptr;
    for (Damageable* d : world.service<Combatants>().all())
        if (auto* p = dynamic_cast<FpsPlayer*>(d)) {
            if (p->dead()) continue;
            player_ = p;
            input_ = p->get_component<FpsInput>();
            hands_ = p->get_component<WeaponSwitcher>();
            if (!hands_ && p->camera) hands_ = p->camera->get_component<WeaponSwitcher>();
        }
    if (!player_ || !input_) return false;
    // A new player (a new scene): forget the old plans.
    path_time_ = wander_until_ = detour_until_ = -1;
    tried_.clear();
    dwelling_ = -1;
    trail_next_ = 0;
    next_trail_ = -1;
    target_ = nullptr;
    next_look_ = -1;
    lost_ = nullptr;
    lost_time_ = -1e9;
    next_grenade_ = -1;
    aiming_grenade_ = false;
    progress_at_ = player_->transform().position();
    progress_time_ = world.time.time;
    return true;
}

void Pilot::drive(engine::World& world, std::span<const Vec3> goals) {
    out_ = InputState{};
    doing_ = "idle";
    if (!find_player(world)) return;
    const float dt = std::max(world.time.unscaled_delta, 1e-3f);
    Navigation& nav = world.service<Navigation>();
    if (nav.surface_generation() != surface_) {  // another map: old plans are void
        surface_ = nav.surface_generation();
        path_time_ = wander_until_ = detour_until_ = -1;
    }

    const engine::Transform* cam = player_->camera.get();
    Vec3 eye = cam ? cam->position() : player_->head_point();
    Vec3 forward = cam ? cam->forward() : player_->transform().forward();
    Vec3 here = player_->transform().position();

    if (dodge_step(world, here, dt)) {
        doing_ = "dodge";
    } else if (Damageable* target = pick_target(world, eye, forward)) {
        doing_ = "fight";
        aiming_grenade_ = false;
        fight(world, *target, eye, dt);
    } else if (grenade_step(world, eye, dt)) {
        doing_ = "grenade";
    } else if (supplies_step(world, here, dt)) {
        doing_ = "supplies";
    } else if (goal_step(world, goals, dt)) {
        doing_ = "goal";
        rearm();
    } else if (Vec3 noise; heard(world, here, noise)) {
        doing_ = "listen";
        walk_to(world, noise, dt);
        rearm();
    } else {
        doing_ = "explore";
        explore(world, dt);
        rearm();
    }
    input_->injected.state = out_;
    input_->injected.frames = 1;
}

Damageable* Pilot::pick_target(engine::World& world, Vec3 eye, Vec3 forward) {
    double now = world.time.time;
    // Between looks round, only the one it is fighting is checked (one ray).
    if (now < next_look_) {
        Damageable* current = target_.get();
        if (current && current->alive() && engine::length(current->aim_point() - eye) < sight_range &&
            sees(world, eye, &player_->object(), *current, current->aim_point())) {
            last_fight_ = now;
            lost_at_ = current->aim_point();
            lost_time_ = now;
            return current;
        }
        if (!current) return nullptr;  // nothing in sight at the last look
    }
    next_look_ = now + look_interval;
    Damageable* best = nullptr;
    float best_d = sight_range;
    for (Damageable* d : world.service<Combatants>().all()) {
        if (d->side != Side::Enemy || !d->alive()) continue;
        Vec3 aim = d->aim_point();
        float dist = engine::length(aim - eye);
        if (dist >= best_d) continue;
        // The one it is fighting stays its target while in sight, even past the
        // edge of the view; others must come into view first.
        bool current = d == target_.get();
        if (!current && !in_view_cone(eye, forward, aim, view_angle)) continue;
        if (!sees(world, eye, &player_->object(), *d, aim)) continue;
        best = d;
        best_d = dist;
    }
    target_ = best;
    if (best) last_fight_ = now;
    if (best) {
        lost_ = best;
        lost_at_ = best->aim_point();
        lost_time_ = now;
    }
    return best;
}

void Pilot::turn_toward(Vec3 point, Vec3 eye, float dt, float& error) {
    Vec3 d = point - eye;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    float yaw_now = player_->transform().euler_angles().y;
    float yaw_want = flat > 1e-4f ? std::atan2(d.x, d.z) * engine::rad2deg : yaw_now;
    float pitch_want = std::atan2(d.y, std::max(flat, 1e-4f)) * engine::rad2deg;
    float dyaw = wrap_degrees(yaw_want - yaw_now);
    float dpitch = pitch_want - player_->pitch();
    float step = turn_rate * dt;
    out_.look.x = std::clamp(dyaw, -step, step);
    out_.look.y = std::clamp(dpitch, -step, step);
    error = std::sqrt(dyaw * dyaw + dpitch * dpitch);
}

void Pilot::fight(engine::World& world, Damageable& target, Vec3 eye, float dt) {
    Vec3 aim = target.aim_point();
    float error = 0;
    turn_toward(aim, eye, dt, error);
    double now = world.time.time;
    float dist = engine::length(aim - eye);

    // The rifle while it has rounds, then the pistol's magazine, then whichever
    // has rounds to spare for a reload; the knife once every gun is dry.
    WeaponSwitcher* hands = hands_.get();
    Weapon* rifle = nullptr;
    Weapon* pistol = nullptr;
    WeaponSlot out = WeaponSlot::Knife;
    if (hands) {
        rifle = hands->gun(WeaponSlot::Rifle);
        pistol = hands->gun(WeaponSlot::Pistol);
        out = hands->in_hand();
    } else if (engine::SceneObject* w = world.find("M4NEW")) {
        rifle = w->get_component<Weapon>();
        out = WeaponSlot::Rifle;
    }
    WeaponSlot want = WeaponSlot::Knife;
    if (rifle && rifle->magazine > 0) want = WeaponSlot::Rifle;
    else if (pistol && pistol->magazine > 0) want = WeaponSlot::Pistol;
    else if (rifle && rifle->spare > 0) want = WeaponSlot::Rifle;
    else if (pistol && pistol->spare > 0) want = WeaponSlot::Pistol;
    // A gun out that is reloading stays out unless the other one is loaded
    // (putting it away loses the reload).
    Weapon* gun = out == WeaponSlot::Rifle ? rifle : out == WeaponSlot::Pistol ? pistol : nullptr;
    Weapon* wanted = want == WeaponSlot::Rifle    ? rifle
                     : want == WeaponSlot::Pistol ? pistol
                                                  : nullptr;
    if (gun && gun->reloading() && wanted && wanted->magazine == 0) want = out;
    if (want != out) {
        take(want);
        return;
    }
    bool knife_out = out == WeaponSlot::Knife && world.find("Knife");
    if (knife_out) {
        if (dist > 1.4f) walk_to(world, target.transform().position(), dt);
        if (dist < 1.8f && error < 20.0f) out_.fire_held = out_.fire_pressed = true;
        turn_toward(aim, eye, dt, error);
        return;
    }
    if (gun && gun->magazine == 0 && !gun->reloading()) out_.reload = true;

    // Too far to hit: close in first, along the mesh (not while hurt: then it
    // fights from where it stands).
    if (dist > engage_range && player_->hit_points >= hurt_hold) {
        walk_to(world, target.transform().position(), dt);
        return;
    }
    // Short crouched bursts at range (the spread grows with every shot), held
    // fire up close; only once the aim is on the body.
    out_.crouch = player_->hit_points >= hurt_retreat;
    float body = std::atan2(0.3f, std::max(dist, 0.1f)) * engine::rad2deg;
    int burst = dist > 18 ? 1 : dist > 10 ? 3 : dist > 5 ? 6 : 30;
    int shots = (rifle ? rifle->shots_fired() : 0) + (pistol ? pistol->shots_fired() : 0);
    // Moving spreads the shots: at range, fire once the feet have stopped.
    Vec3 v = player_->velocity();
    bool steady = dist < 6.0f || v.x * v.x + v.z * v.z < 0.25f;
    if (now >= pause_until_ && steady && error < std::max(fire_error, body)) {
        out_.fire_held = true;
        out_.fire_pressed = true;
        if (shots - burst_start_ >= burst) {
            pause_until_ = now + 0.25;
            out_.fire_held = out_.fire_pressed = false;
        }
    } else if (now < pause_until_) {
        burst_start_ = shots;
    }
    // Badly hurt: give ground while shooting.
    if (player_->hit_points < hurt_retreat) out_.move = {0, -1};
}

void Pilot::take(WeaponSlot slot) {
    WeaponSwitcher* hands = hands_.get();
    if (!hands) {
        out_.knife = slot == WeaponSlot::Knife;  // the two by name: the knife input toggles
        return;
    }
    WeaponSlot out = hands->in_hand();
    if (slot == out || hands->switching()) return;
    if (slot == WeaponSlot::Knife) out_.knife = true;
    else if (slot == WeaponSlot::Pistol || out == WeaponSlot::Pistol) out_.sidearm = true;
    else out_.switch_weapon = true;  // the knife to the rifle: the next in turn
}

void Pilot::rearm() {
    WeaponSwitcher* hands = hands_.get();
    if (!hands) return;
    Weapon* rifle = hands->gun(WeaponSlot::Rifle);
    if (!rifle || (rifle->magazine == 0 && rifle->spare == 0)) return;
    if (hands->in_hand() != WeaponSlot::Rifle) {
        take(WeaponSlot::Rifle);
        return;
    }
    if (rifle->magazine == 0 && !rifle->reloading() && !hands->switching()) out_.reload = true;
}

// Away from an enemy grenade lying within its blast radius, to a point of the
// mesh beyond it.
bool Pilot::dodge_step(engine::World& world, Vec3 here, float dt) {
    const Grenades& grenades = world.service<Grenades>();
    const LiveGrenade* g = grenades.danger_near(here, Side::Friendly, grenades.radius);
    if (!g) return false;
    Vec3 away{here.x - g->flight.position.x, 0, here.z - g->flight.position.z};
    if (engine::length_squared(away) < 1e-4f) away = Vec3{1, 0, 0};
    away = engine::normalized(away);
    Navigation& nav = world.service<Navigation>();
    Vec3 goal = g->flight.position + away * (grenades.radius + 2.0f);
    if (nav.ready()) {
        Vec3 snapped;
        if (nav.nearest_point(goal, snapped, {3, 4, 3})) goal = snapped;
    }
    walk_to(world, goal, dt);
    out_.sprint = true;
    return true;
}

// A grenade at the enemy last fought once it has gone into cover.
bool Pilot::grenade_step(engine::World& world, Vec3 eye, float dt) {
    const double now = world.time.time;
    GrenadeThrower* thrower = player_->get_component<GrenadeThrower>();
    Damageable* lost = lost_.get();
    const bool in_cover = lost && lost->alive() && now - lost_time_ > 0.5 && now - lost_time_ < 5.0;
    if (!thrower || thrower->count <= 0 || !in_cover || (!aiming_grenade_ && now < next_grenade_)) {
        aiming_grenade_ = false;
        return false;
    }
    if (!aiming_grenade_) {
        // The launch angle whose flight comes down nearest where it was seen.
        next_grenade_ = now + 1.0;  // a place it cannot reach is tried again later
        const Vec3 onto = lost_at_ - Vec3{0, 1.1f, 0};
        const float d = flat_distance(onto, eye);
        if (d < 8.0f || d > 30.0f) return false;
        const float yaw = std::atan2(onto.x - eye.x, onto.z - eye.z);
        float best = 2.5f;
        bool found = false;
        for (float pitch = -10.0f; pitch <= 60.0f; pitch += 2.0f) {
            const float p = pitch * engine::deg2rad;
            const Vec3 fwd{std::sin(yaw) * std::cos(p), std::sin(p), std::cos(yaw) * std::cos(p)};
            const Flight f = GrenadeThrower::throw_from(eye, fwd, thrower->throw_speed);
            const float miss = flat_distance(first_touch(world, f, &player_->object()), onto);
            if (miss < best) {
                best = miss;
                grenade_yaw_ = yaw * engine::rad2deg;
                grenade_pitch_ = pitch;
                found = true;
            }
        }
        if (!found) return false;
        aiming_grenade_ = true;
        grenade_frames_ = 0;
    }
    // Turn onto the throw, holding the key; let go once on it.
    const float yaw_now = player_->transform().euler_angles().y;
    const float dyaw = wrap_degrees(grenade_yaw_ - yaw_now);
    const float dpitch = grenade_pitch_ - player_->pitch();
    const float step = turn_rate * dt;
    out_.look.x = std::clamp(dyaw, -step, step);
    out_.look.y = std::clamp(dpitch, -step, step);
    const bool on = std::abs(dyaw) < 0.5f && std::abs(dpitch) < 0.5f;
    ++grenade_frames_;
    if (on && grenade_frames_ > 3) {
        aiming_grenade_ = false;  // not held this frame: thrown
        next_grenade_ = now + grenade_pause;
        return true;
    }
    out_.grenade = true;
    if (grenade_frames_ > 90) {  // never got on it: give up for now
        aiming_grenade_ = false;
        next_grenade_ = now + grenade_pause;
    }
    return true;
}

// To the nearest health pack while hurt, or ammunition box while low on rounds.
bool Pilot::supplies_step(engine::World& world, Vec3 here, float dt) {
    Weapon* rifle = nullptr;
    if (engine::SceneObject* w = world.find("M4NEW")) rifle = w->get_component<Weapon>();
    const bool hurt = player_->hit_points < want_health;
    const bool low = rifle && rifle->magazine + rifle->spare < want_rounds;
    if (!hurt && !low) return false;
    const Pickup* best = nullptr;
    float best_d = supply_reach;
    for (const Pickup* p : world.service<PickupList>().all()) {
        const bool wanted = p->kind == PickupKind::Health ? hurt : low && p->ammo == rifle->ammo;
        if (!wanted) continue;
        const float d = flat_distance(p->transform().position(), here);
        if (d < best_d) {
            best_d = d;
            best = p;
        }
    }
    if (!best) return false;
    walk_to(world, best->transform().position(), dt);
    return true;
}

bool Pilot::heard(engine::World& world, Vec3 here, Vec3& where) {
    double now = world.time.time;
    for (const Noise& n : world.service<Combatants>().noises()) {
        if (n.time < 0 || n.side != Side::Enemy || n.time <= noise_time_) continue;
        if (now - n.time > noise_memory) continue;
        if (flat_distance(n.position, here) > n.radius) continue;
        noise_time_ = n.time;
        noise_at_ = n.position;
    }
    if (now - noise_time_ > noise_memory) return false;
    if (flat_distance(noise_at_, here) < 2.0f) {  // nothing here any more
        noise_time_ = -1e9;
        return false;
    }
    where = noise_at_;
    return true;
}

bool Pilot::goal_step(engine::World& world, std::span<const Vec3> goals, float dt) {
    if (goals.empty()) {
        dwelling_ = -1;
        return false;
    }
    auto was_tried = [&](Vec3 g) {
        for (const Vec3& t : tried_)
            if (flat_distance(t, g) < 0.5f) return true;
        return false;
    };
    int pick = -1;
    for (size_t i = 0; i < goals.size() && pick < 0; ++i)
        if (!was_tried(goals[i])) pick = int(i);
    if (pick < 0) {  // all tried: start over
        tried_.clear();
        pick = 0;
    }
    Vec3 goal = goals[size_t(pick)];
    Vec3 here = player_->transform().position();
    double now = world.time.time;
    if (flat_distance(here, goal) > 0.4f) {
        dwelling_ = -1;
        walk_to(world, goal, dt);
        return true;
    }
    if (dwelling_ != pick) {
        dwelling_ = pick;
        dwell_since_ = now;
    } else if (now - dwell_since_ > goal_dwell) {
        if (tried_.size() < tried_.capacity()) tried_.push_back(goal);
        dwelling_ = -1;
    }
    progress_time_ = now;  // standing still on purpose
    return true;
}

void Pilot::explore(engine::World& world, float dt) {
    Navigation& nav = world.service<Navigation>();
    double now = world.time.time;
    Vec3 here = player_->transform().position();
    // Where it has been: a point every few seconds, the oldest forgotten first.
    if (now >= next_trail_) {
        next_trail_ = now + trail_seconds;
        trail_[trail_next_ % trail_.size()] = here;
        ++trail_next_;
    }
    if (wander_until_ < now || flat_distance(here, wander_) < 1.5f) {
        // Of a few random points of the ground, the one farthest from where it has been.
        if (!nav.ready()) return;
        float best = -1;
        for (int i = 0; i < explore_candidates; ++i) {
            Vec3 p;
            if (!nav.random_point(rng_, p)) continue;
            float nearest = 1e9f;
            for (size_t k = 0; k < std::min(trail_next_, trail_.size()); ++k)
                nearest = std::min(nearest, flat_distance(p, trail_[k]));
            if (nearest > best) {
                best = nearest;
                wander_ = p;
            }
        }
        if (best < 0) return;
        wander_until_ = now + 30.0;
    }
    // A player looking for someone glances left and right as it walks.
    walk_to(world, wander_, dt, std::sin(float(now) * 1.3f) * glance_degrees);
}

void Pilot::walk_to(engine::World& world, Vec3 goal, float dt, float glance) {
    Navigation& nav = world.service<Navigation>();
    double now = world.time.time;
    Vec3 here = player_->transform().position();

    // Stuck watch: no metre made good in a while means a way round for a moment.
    if (flat_distance(here, progress_at_) > 1.0f) {
        progress_at_ = here;
        progress_time_ = now;
    } else if (now - progress_time_ > stuck_seconds) {
        progress_time_ = now;
        out_.jump = true;
        if (nav.ready() && nav.random_point_around(rng_, here, 6.0f, detour_)) {
            detour_until_ = now + 2.0;
            path_time_ = -1;
        }
    }
    if (now < detour_until_) goal = detour_;

    if (path_time_ < 0 || now - path_time_ > replan_seconds || flat_distance(goal, path_goal_) > 1.0f) {
        path_goal_ = goal;
        path_time_ = now;
        if (!nav.ready() || !nav.find_path(here, goal, corners_)) corners_.clear();
        next_corner_ = 1;  // the first corner is where it stood
    }
    // The next corner not yet reached; the ones passed stay behind it.
    while (next_corner_ < corners_.size() && flat_distance(corners_[next_corner_], here) <= corner_reach)
        ++next_corner_;
    Vec3 step = next_corner_ < corners_.size() ? corners_[next_corner_] : goal;
    Vec3 eye = player_->camera ? player_->camera->position() : here + Vec3{0, 1.6f, 0};
    float error = 0;
    Vec3 ahead = step - eye;
    if (glance != 0) {  // the way ahead turned by `glance` degrees about the vertical
        float c = std::cos(glance * engine::deg2rad), sn = std::sin(glance * engine::deg2rad);
        ahead = {ahead.x * c + ahead.z * sn, ahead.y, -ahead.x * sn + ahead.z * c};
    }
    turn_toward({eye.x + ahead.x, eye.y, eye.z + ahead.z}, eye, dt, error);
    out_.move = move_toward(*player_, step);
    // Slow down for the last metre so it stops on the point.
    float left = flat_distance(here, goal);
    if (left < 1.0f) out_.move = out_.move * std::max(0.3f, left);
}

}  // namespace fpskit
