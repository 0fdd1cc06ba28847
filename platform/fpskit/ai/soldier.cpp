/*
 * Runs one computer-controlled fighter from its scene hooks. Each frame puts it on its walking
 * agent's position, looks and listens when the sight period is up, refreshes what it knows of its
 * target, and then runs the step of the current state. Perception and damage events write the
 * target, the last known place and some flags; the decision code reads them later in the frame, so
 * that order matters. Walking goes through one of two movers, swapped as the navigation mesh comes
 * and goes. Soldiers under one parent share a board with the latest sighting and a single flanker,
 * while those with a leader skip cover and flanking and keep formation.
 */
#include "platform/fpskit/ai/soldier.h"

#include <algorithm>
#include <cmath>

#include "engine/core/hash.h"
#include "engine/core/math/mathf.h"
#include "engine/data/registry.h"
#include "platform/fpskit/ai/cover.h"
#include "platform/fpskit/ai/internal/pack_board.h"
#include "platform/fpskit/ai/sight.h"
#include "platform/fpskit/ai/soldier_roster.h"
#include "platform/fpskit/core/kit_scene.h"
#include "platform/fpskit/core/kit_settings.h"
#include "platform/fpskit/core/kit_sound.h"
#include "platform/fpskit/damage/character_damage.h"
#include "platform/fpskit/nav/navigation.h"
#include "platform/fpskit/pickups/ammo_drops.h"
#include "platform/fpskit/weapons/hitscan.h"
#include "platform/fpskit/weapons/shot_effects.h"

namespace fpskit {
// The strings are the names these members are registered under, so renaming a member leaves its
// registered name as it is. Timers, target and state are not registered; on_enabled() and the
// frame code set them up.
ENGINE_TYPE(fpskit::Soldier, "Soldier") {
    t.field("patrol", &fpskit::Soldier::patrol);
    t.field("move_speed", &fpskit::Soldier::move_speed);
    t.field("run_speed", &fpskit::Soldier::run_speed);
    t.field("weapon_damage", &fpskit::Soldier::weapon_damage);
    t.field("fire_interval", &fpskit::Soldier::fire_interval);
    t.field("view_angle", &fpskit::Soldier::view_angle);
    t.field("hearing", &fpskit::Soldier::hearing);
    t.field("muzzle", &fpskit::Soldier::muzzle);
    t.field("role", &fpskit::Soldier::role);
    t.field("follow", &fpskit::Soldier::follow);
    t.field("grenades", &fpskit::Soldier::grenades);
    t.field("weapon", &fpskit::Soldier::weapon);
}
}  // namespace fpskit

namespace fpskit {
namespace {

using engine::Vec3;

// At 60 frames a second this allows 9 degrees a frame. A patrolling soldier turning back to its
// home direction uses a quarter of it, 135 degrees a second.
constexpr float turn_rate = 540.0f;      // degrees per second
constexpr float lose_after = 3.0f;       // seconds unseen before searching
constexpr float suppress_for = 8.0f;     // seconds of fire at a last known place
constexpr float shot_noise_radius = 45.0f;
constexpr float head_multiplier = 1.5f;
constexpr float follow_leash = 12.0f;    // a friendly breaks off a fight this far from its leader
constexpr double pinned_for = 1.0;       // a friendly hit this long ago holds its place
constexpr float way_length = 12.0f;      // the lane ahead of the leader a friend keeps out of
// step_aside() adds 1.5 to this, so a soldier that made way stands 2.7 m from the lane's middle
// and does not count as in the way again at once.
constexpr float way_half_width = 1.2f;
constexpr double heard_look = 1.5;       // a friend looks toward a shot this long
constexpr float storey_reach = 2.2f;     // a goal farther above or below is on another floor

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// Zero along +z and 90 along +x; the arguments are x then z to get that.
float yaw_of(Vec3 d) { return std::atan2(d.x, d.z) * engine::rad2deg; }

// Search is not a fighting state, so entering it gives up the cover point and the rest of a burst.
bool fighting(SoldierState s) {
    return s == SoldierState::Engage || s == SoldierState::TakeCover || s == SoldierState::Flank;
}

// `dir` turned by up to `degrees` in a random direction (uniform over the disc).
Vec3 spread(Vec3 dir, float degrees, engine::Random& rng) {
    // u and v span the plane across dir. A vertical dir gives a zero cross product, which cannot
    // be normalised, hence the fixed axis in that case.
    Vec3 u = engine::cross(dir, Vec3{0, 1, 0});
    if (engine::length_squared(u) < 1e-6f) u = Vec3{1, 0, 0};
    u = engine::normalized(u);
    Vec3 v = engine::cross(u, dir);
    // The square root keeps the density even over the disc: half the radius holds a quarter of the
    // area, so a random value of 0.25 gives half the full angle. Without it shots would bunch at
    // the centre.
    float a = degrees * engine::deg2rad * std::sqrt(rng.value());
    float phi = rng.range(0.0f, 2.0f * engine::pi);
    return engine::normalized(dir * std::cos(a) +
                              (u * std::cos(phi) + v * std::sin(phi)) * std::sin(a));
}

}  // namespace

const char* state_name(SoldierState s) {
    // Indexed by the enum's value without a range check, so the order must match SoldierState and
    // a new state needs its name here.
    static const char* names[] = {"Patrol", "Investigate", "Engage", "TakeCover",
                                  "Flank",  "Search",      "Follow", "Dead"};
    return names[int(s)];
}

// --- read-outs -------------------------------------------------------------------

Side Soldier::side() const {
    // damage_ is set only while the soldier is enabled; outside that it reads as an enemy.
    const CharacterDamage* d = damage_.get();
    return d ? d->side : Side::Enemy;
}

CharacterDamage& Soldier::damage() const { return require_component<CharacterDamage>(); }

Damageable* Soldier::target() const { return target_.get(); }

bool Soldier::aiming() const { return fighting(state_) && target_.get(); }

Vec3 Soldier::velocity() const { return mover_->velocity(); }

Vec3 Soldier::eye() const { return transform().position() + Vec3{0, eye_height, 0}; }

Vec3 Soldier::muzzle_position() const {
    // Without a muzzle transform, a point in the soldier's own space stands in: a little to the
    // side, 1.4 up and 0.5 ahead, turning with the body.
    if (engine::Transform* m = muzzle.get()) return m->position();
    return transform().transform_point({0.2f, 1.4f, 0.5f});
}

bool Soldier::flanking() const {
    if (board_ < 0) return false;
    return world().service<PackBoards>().board(board_).flanker == object().id();
}

Soldier::Skill Soldier::skill() const {
    // Works on a copy of the current profile, so the role changes below leave the shared one
    // alone. A profile burst of 3 to 5 shots becomes 5 to 8 for a Gunner and 2 to 4 for a Scout.
    const SkillProfile& p = current_skill();
    Skill s{p.reaction_time, p.aim_error, p.settled_aim_error, p.perception_range,
            p.aggression,    0.8f,        p.burst_min,         p.burst_max};
    switch (role) {
        case SoldierRole::Rifleman: break;
        case SoldierRole::Gunner:
            s.burst_min += 2;
            s.burst_max += 3;
            s.aggression *= 0.6f;
            s.burst_pause = 1.0f;
            break;
        case SoldierRole::Scout:
            // The clamps keep a burst at one shot or more and the maximum no lower than the
            // minimum: a profile of 1 to 1 stays 1 to 1. Aggression is compared with a random
            // roll, so it is capped at 1.
            s.burst_min = std::max(1, s.burst_min - 1);
            s.burst_max = std::max(s.burst_min, s.burst_max - 1);
            s.aggression = std::min(1.0f, s.aggression * 1.4f);
            s.reaction_time *= 0.9f;
            s.burst_pause = 0.6f;
            break;
    }
    return s;
}

// --- lifecycle -------------------------------------------------------------------

// The soldier's own random stream: from where it stands in the scene (its path)
// and the run's seed (the shared generator's), so a fight plays the same
// whatever else the process made before it, one seed replays exactly and
// another seed plays another fight. Seed 1 keeps the path's own stream.
void Soldier::on_created() {
    const uint64_t h = engine::fnv1a(object().path());
    const uint64_t run = engine::random().seed_value();
    // With seed 1 the last term is zero. For other seeds the unsigned product wraps, which is well
    // defined. Since the path is hashed, renaming or moving the object in the scene changes its
    // stream.
    rng_.seed(0x50u + h + (run - 1) * 0x9e3779b97f4a7c15ull);
}

void Soldier::on_enabled() {
    CharacterDamage& damage = require_component<CharacterDamage>();
    // Cached before anything else, because side(), adopt_scene_leader() and on_frame() read the
    // pointer.
    damage_ = &damage;
    damaged_sub_ = damage.damaged.subscribe([this](const Hit& h) { hurt(h); });
    died_sub_ = damage.died.subscribe([this](const Hit&) { killed(); });
    auto& roster = world().service<SoldierRoster>();
    roster.add(*this);
    double now = world().time.time;
    // The first look comes at an offset handed out by the roster; on_frame() then adds whole
    // periods, so the soldier keeps its own phase.
    next_look_ = now + roster.next_stagger(sight_period);
    last_listen_ = now;
    home_ = transform().position();
    home_yaw_ = yaw_of(transform().forward());
    standing_.place(home_);
    // Without a parent no board is taken, and the tests for a negative board_ switch off sharing
    // and flanking.
    if (engine::Transform* parent = transform().parent())
        board_ = world().service<PackBoards>().board_of(parent->object().id());
    // A body enabled when already dead stays in the roster and on its board but takes no agent on
    // the mesh.
    if (!damage.alive()) {
        state_ = SoldierState::Dead;
        return;
    }
    adopt_scene_leader();
    nav_mover_.attach(world().service<Navigation>(), home_, move_speed);
    // mover_ points at one of two members and owns nothing. When attach() fails the soldier holds
    // its place, and code that asks can_move() treats it as already arrived.
    mover_ = nav_mover_.attached() ? static_cast<Mover*>(&nav_mover_) : &standing_;
    enter(follow.get() ? SoldierState::Follow : SoldierState::Patrol);
}

// A friendly without a leader of its own follows the scene's squad leader (the
// scene's KitScene may come on after the level's soldiers: checked again on the
// first frame).
void Soldier::adopt_scene_leader() {
    if (follow.get() || !damage_.get() || damage_->side != Side::Friendly) return;
    if (const KitScene* links = KitScene::of(world())) follow = links->squad_leader;
}

void Soldier::on_disabled() {
    if (CharacterDamage* d = damage_.get()) {
        // Both handlers capture this, so they must come off before the soldier goes away.
        d->damaged.unsubscribe(damaged_sub_);
        d->died.unsubscribe(died_sub_);
    }
    damage_ = nullptr;
    // Gives back the flanker's place and the cover point, so that others can use them while this
    // soldier is off.
    release_flank();
    release_cover();
    nav_mover_.detach();
    mover_ = &standing_;
    world().service<SoldierRoster>().remove(*this);
}

// killed() and on_disabled() may have detached the agent already, so detach() has to bear being
// called repeatedly.
void Soldier::on_destroyed() { nav_mover_.detach(); }

// --- perception ------------------------------------------------------------------

void Soldier::look() {
    // Runs the cheap tests (side, range, view cone) on every combatant first and casts rays only
    // for the best three, at most six rays a look. The first one found in sight becomes the
    // target, even if the others are visible too.
    const Skill& s = skill_;
    const Vec3 from = eye();
    const Vec3 fwd = transform().forward();
    const Side own = side();
    Damageable* current = target_.get();
    struct Candidate {
        Damageable* d;
        float d2;
    };
    Candidate best[3];
    int n = 0;
    for (Damageable* d : world().service<Combatants>().all()) {
        if (d->side == own || !d->alive() || !d->exposed()) continue;
        Vec3 p = d->aim_point();
        float d2 = engine::length_squared(p - from);
        // A shooter that hurt it is sought a little beyond the usual range.
        float range = (d == current && last_hurt_ >= 0) ? s.range * 1.5f : s.range;
        if (d2 > range * range) continue;
        // Within close_sense the view cone does not count, so a fighter right behind the soldier
        // is still a candidate.
        if (d2 > close_sense * close_sense && !in_view_cone(from, fwd, p, view_angle)) continue;
        // A quarter of the squared distance is half the distance: the current target at 20 m
        // scores 100, which beats a newcomer at 11 m (121) but loses to one at 9 m (81).
        if (d == current) d2 *= 0.25f;  // keep to the one it fights
        Candidate c{d, d2};
        // Insertion into a sorted list of three. When it is full, i starts one past the end and
        // the worst entry drops off: 10, 20, 30 with a new 15 becomes 10, 15, 20, while a new 40
        // is not stored.
        int i = n < 3 ? n++ : 3;
        while (i > 0 && best[i - 1].d2 > c.d2) {
            if (i < 3) best[i] = best[i - 1];
            --i;
        }
        if (i < 3) best[i] = c;
    }
    engine::World& w = world();
    for (int i = 0; i < n; ++i) {
        Damageable& d = *best[i].d;
        if (sees(w, from, &object(), d, d.aim_point()) ||
            sees(w, from, &object(), d, d.head_point())) {
            acquire(d, true);
            return;
        }
    }
    // Only sight is lost here. The target and its last known place stay, for suppressing fire and
    // for the search.
    visible_ = false;
}

// With seen false (a hit taken, or word from a pack mate) it only notes the target and its place.
// Sight, the reaction clock and the pack's board change only on a real sighting.
void Soldier::acquire(Damageable& d, bool seen) {
    double now = world().time.time;
    if (target_.get() != &d) {
        target_ = &d;
        seen_since_ = -1;
        target_prev_ = d.aim_point();
        target_speed_ = 0;
    }
    last_known_ = d.aim_point();
    if (!seen) return;
    // A new sighting (not a glimpse lost a moment ago) waits out the reaction time.
    if (!visible_ && (seen_since_ < 0 || now - last_seen_ > 1.5)) {
        // This time starts both the reaction wait in fire() and the settling of the aim in
        // shoot_once(). A target seen again within 1.5 seconds keeps the old time, so the soldier
        // does not wait a second time.
        seen_since_ = now;
        hit_in_sighting_ = false;
        if (CharacterDamage* dmg = damage_.get()) dmg->speak();  // a shout on spotting the enemy
    }
    visible_ = true;
    last_seen_ = now;
    // The board holds one threat and the latest sighting overwrites it. Mates out of the fight act
    // on it for 3 seconds; engaged ones use it when it is newer than their own.
    if (board_ >= 0) {
        PackBoard& b = world().service<PackBoards>().board(board_);
        b.threat = d.id();
        b.threat_position = last_known_;
        b.threat_time = now;
    }
}

// Picks the newest enemy noise in earshot, not the nearest or loudest.
void Soldier::listen() {
    const Side own = side();
    const Vec3 at = transform().position();
    const Noise* heard = nullptr;
    for (const Noise& n : world().service<Combatants>().noises()) {
        // Everything made since the last listen (a noise made at that very
        // moment may come round twice; hearing it again changes nothing).
        if (n.time < 0 || n.time < last_listen_ || n.side == own) continue;
        // Hearing scales the noise's own radius: a rifle shot carries 45 m, so a hearing of 0.5
        // picks it up within 22.5 m.
        float r = n.radius * hearing;
        if (engine::length_squared(n.position - at) > r * r) continue;
        if (!heard || n.time > heard->time) heard = &n;
    }
    // Moved on even in a fight, so that old shots do not send the soldier off to investigate once
    // the fight is over.
    last_listen_ = world().time.time;
    // A soldier with a leader only turns its head toward the noise; it never leaves the formation
    // to investigate.
    if (heard && follow.get() && !fighting(state_)) {
        look_at_ = heard->position;
        look_until_ = last_listen_ + heard_look;
    }
    if (!heard || fighting(state_) || follow.get()) return;
    // A noise within 2 m of the one being looked into changes nothing. Otherwise steady fire from
    // one spot would restart the walk and its timers again and again.
    if (state_ == SoldierState::Investigate &&
        engine::length_squared(heard->position - investigate_at_) < 4.0f)
        return;
    investigate_at_ = heard->position;
    enter(SoldierState::Investigate);
}

// Called from the damage event, so it only records. decide() picks up hurt_pending_ in the frame
// and chooses between fighting and cover.
void Soldier::hurt(const Hit& hit) {
    if (dead()) return;
    last_hurt_ = world().time.time;
    hurt_pending_ = true;
    hurt_from_ = hit.point - hit.direction * 10.0f;
    if (engine::SceneObject* shooter = hit.shooter.get()) {
        hurt_from_ = shooter->transform().position();
        // The shooter's fighter: on its object or above it (a weapon under a player).
        Damageable* d = nullptr;
        for (engine::Transform* t = &shooter->transform(); t && !d; t = t->parent())
            d = t->object().get_component<Damageable>();
        if (d && d->side != side() && d->alive()) acquire(*d, false);
    }
}

void Soldier::killed() {
    release_flank();
    release_cover();
    // halt() has to come before detach(), since it stops the agent through the mover. The standing
    // mover is placed at the body before mover_ switches to it, so the position it answers is
    // right.
    halt();
    nav_mover_.detach();
    standing_.place(transform().position());
    mover_ = &standing_;
    burst_left_ = 0;
    visible_ = false;
    crouched_ = false;
    fleeing_ = false;
    enter(SoldierState::Dead);
    world().service<AmmoDrops>().drop(transform().position() + Vec3{0.6f, 0, 0.3f}, weapon);
}

// --- the frame -------------------------------------------------------------------

void Soldier::on_frame() {
    // The order is fixed: mover and pose first, then perception from the new place, then the
    // target's track, and decisions last. The dead do nothing.
    if (!damage_.get() || dead()) return;
    const double now = world().time.time;
    // Taken anew each frame, so a changed role counts from the next frame; the steps below read
    // this copy.
    skill_ = skill();
    if (!leader_checked_) {
        leader_checked_ = true;
        adopt_scene_leader();
        if (follow.get() && state_ == SoldierState::Patrol) enter(SoldierState::Follow);
    }
    // Movement layer: the crowd agent walks, the soldier's object follows it.
    nav_mover_.refresh(transform().position());
    // Chosen again each frame because the agent can go with its mesh and come back with another.
    mover_ = nav_mover_.attached() ? static_cast<Mover*>(&nav_mover_) : &standing_;
    sync_pose();

    if (now >= next_look_) {
        // Adding a period keeps the phase; after a long frame it restarts from now instead of
        // catching up. With a period of 0.2 and a look due at 1.0, running at 1.05 gives 1.2, and
        // running at 1.5 gives 1.7.
        next_look_ += sight_period;
        if (next_look_ <= now) next_look_ = now + sight_period;
        look();
        listen();
        if (!visible_ && board_ >= 0 && !fighting(state_) && state_ != SoldierState::Search) {
            // A pack mate saw the threat a moment ago: go where it was.
            const PackBoard& b = world().service<PackBoards>().board(board_);
            auto* d = static_cast<Damageable*>(engine::Object::find(b.threat));
            if (b.threat_time >= 0 && now - b.threat_time < 3.0 && d && d->alive() &&
                !follow.get()) {
                // acquire() sets last_known_ to where the target is now. It is overwritten with
                // the place the mate reported, and that must happen before enter(), which starts
                // the walk to last_known_.
                acquire(*d, false);
                last_known_ = b.threat_position;
                enter(SoldierState::Search);
            }
        }
    }
    // Looks are spaced out, so a target that stops being exposed between two of them is dropped
    // from sight here.
    if (visible_ && target_.get() && !target_.get()->exposed()) visible_ = false;
    if (visible_) {
        if (Damageable* d = target_.get()) {
            Vec3 p = d->aim_point();
            float dt = world().time.delta;
            // Speed over the ground in metres per second, used to widen the aim error. A frame of
            // zero length keeps the last value and avoids dividing by zero.
            if (dt > 0) target_speed_ = engine::length(flat(p - target_prev_)) / dt;
            target_prev_ = p;
            last_known_ = p;
        }
    }
    // Going faster than 0.5 m/s spoils the soldier's aim, and for 0.4 seconds after it stops as
    // well.
    if (engine::length_squared(flat(velocity())) > 0.25f) moved_until_ = now + 0.4;
    // Getting away from a grenade takes the whole frame: no state step runs.
    if (flee_grenades()) return;
    decide();
}

void Soldier::decide() {
    const double now = world().time.time;
    Damageable* t = target_.get();
    // assigned() tells a target that has since been destroyed from one never set, so both a
    // vanished and a dead target are cleared up here.
    if (target_.assigned() && (!t || !t->alive() || !t->active_and_enabled())) {
        target_ = nullptr;
        visible_ = false;
        burst_left_ = 0;
        release_flank();
        if (fighting(state_) || state_ == SoldierState::Search)
            enter(follow.get() ? SoldierState::Follow : SoldierState::Patrol);
    }
    if (hurt_pending_) {
        // Cleared before acting, so several hits between two frames count as one.
        hurt_pending_ = false;
        if (!fighting(state_)) {
            enter_combat();
        } else if (state_ == SoldierState::Engage && !at_cover_ && now >= next_cover_try_ &&
                   !follow.get()) {
            try_cover();
        }
    }
    // Sight starts a fight from any state outside one, which cuts short a patrol, a search or a
    // walk in formation.
    if (visible_ && !fighting(state_)) enter_combat();

    switch (state_) {
        case SoldierState::Patrol: patrol_step(); break;
        case SoldierState::Investigate: investigate_step(); break;
        case SoldierState::Engage: engage_step(); break;
        case SoldierState::TakeCover: cover_step(); break;
        case SoldierState::Flank: flank_step(); break;
        case SoldierState::Search: search_step(); break;
        case SoldierState::Follow: follow_step(); break;
        case SoldierState::Dead: break;
    }
}

void Soldier::enter(SoldierState s) {
    if (s != SoldierState::Engage && s != SoldierState::TakeCover) crouched_ = false;
    // Must be tested before state_ is overwritten below, as it depends on the state being left.
    if (s != SoldierState::Flank && state_ == SoldierState::Flank) release_flank();
    if (!fighting(s)) {
        release_cover();
        burst_left_ = 0;
    }
    state_ = s;
    state_since_ = world().time.time;
    // Zero means still walking. Patrol, Investigate and Search set a time here once they arrive,
    // and that starts their pause.
    wait_until_ = 0;
    switch (s) {
        case SoldierState::Investigate: move_to(investigate_at_, move_speed); break;
        case SoldierState::Search: move_to(last_known_, move_speed); break;
        case SoldierState::Engage:
            if (!follow.get()) halt();  // a friendly fights on the move
            break;
        // Makes keep_up() plan a slot at once instead of waiting out the last interval.
        case SoldierState::Follow: next_follow_ = 0; break;
        default: break;
    }
}

void Soldier::enter_combat() {
    // A leader rules out cover altogether: the condition stops there and try_cover() is not
    // called.
    if (follow.get() || !try_cover()) enter(SoldierState::Engage);
}

bool Soldier::try_cover() {
    const double now = world().time.time;
    // Set even when the search fails, so a soldier with no cover nearby does not repeat it every
    // frame.
    next_cover_try_ = now + 1.5;
    if (!mover_->can_move() || !target_.get()) return false;
    CoverRequest req;
    req.from = transform().position();
    // The aim point raised by 0.4 m stands for the threat's eyes. The later checks of the cover
    // use the same offset, so they judge it by the same line.
    req.threat_eye = last_known_ + Vec3{0, 0.4f, 0};
    req.asker = this;
    Vec3 p;
    if (!find_cover(world(), *mover_, req, p)) return false;
    release_flank();
    // These two are the claim on the point. The old claim is replaced only after a new point was
    // found, so a failed search leaves the soldier's cover as it was.
    has_cover_ = true;
    cover_ = p;
    at_cover_ = false;
    state_ = SoldierState::TakeCover;
    state_since_ = now;
    crouched_ = false;
    move_to(p, run_speed);
    return true;
}

void Soldier::release_cover() {
    has_cover_ = false;
    at_cover_ = false;
}

bool Soldier::try_flank() {
    Damageable* t = target_.get();
    if (!mover_->can_move() || !t || board_ < 0) return false;
    PackBoard& b = world().service<PackBoards>().board(board_);
    // One flanker per pack at a time. The id of a soldier that no longer exists finds nothing, so
    // it does not block the place.
    if (engine::Object::find(b.flanker)) return false;
    const Vec3 at = transform().position();
    const Vec3 goal = t->transform().position();
    Vec3 away = flat(at - goal);
    if (engine::length_squared(away) < 1e-4f) return false;
    away = engine::normalized(away);
    // At right angles to the line between the two, in the ground plane. With the target at the
    // origin and the soldier at z 20, the points tried are x 8 or -8, then 12 or -12 on the same
    // side, all at z 4.
    const Vec3 side_dir{away.z, 0, -away.x};
    // Try first the side the soldier already leans to.
    float lean = engine::dot(flat(at - goal), side_dir) >= 0 ? 1.0f : -1.0f;
    for (float sign : {lean, -lean}) {
        for (float reach : {8.0f, 12.0f}) {
            Vec3 p;
            if (!mover_->snap(goal + away * 4.0f + side_dir * (sign * reach), 1.5f, p)) continue;
            // From standing eye height there the target must be open to fire; other fighters on
            // the line do not count as blocking.
            if (geometry_blocks(world(), p + Vec3{0, eye_height, 0}, t->aim_point())) continue;
            // A negative length means there is no way. Over 30 m the detour is too long to be
            // worth it.
            float walk = mover_->path_length(at, p);
            if (walk < 0 || walk > 30.0f) continue;
            // The board is claimed only once a point has passed every test, so a failed try leaves
            // it free for a mate.
            b.flanker = object().id();
            flank_point_ = p;
            release_cover();
            state_ = SoldierState::Flank;
            state_since_ = world().time.time;
            crouched_ = false;
            move_to(p, run_speed);
            return true;
        }
    }
    return false;
}

void Soldier::release_flank() {
    // The size test keeps the index off an empty list of boards.
    if (board_ < 0 || !world().service<PackBoards>().size()) return;
    PackBoard& b = world().service<PackBoards>().board(board_);
    // Compared first, so that it never clears a claim held by a mate.
    if (b.flanker == object().id()) b.flanker = {};
}

int Soldier::pack_mates_engaging() const {
    const engine::Transform* parent = transform().parent();
    Damageable* t = target_.get();
    if (!parent || !t) return 0;
    int n = 0;
    // Counts the others under the same parent that fight this very target; one fighting someone
    // else does not count.
    for (const Soldier* s : world().service<SoldierRoster>().all())
        if (s != this && fighting(s->state_) && s->target_.get() == t &&
            s->transform().parent() == parent)
            ++n;
    return n;
}

// --- states ----------------------------------------------------------------------

void Soldier::patrol_step() {
    const float dt = world().time.delta;
    const double now = world().time.time;
    engine::Transform* point = nullptr;
    // Skips patrol points that are gone, at most once round the list. With an empty list, or none
    // left, the soldier holds its home place.
    for (size_t tries = 0; tries < patrol.size() && !point; ++tries) {
        point = patrol[patrol_index_ % patrol.size()].get();
        if (!point) ++patrol_index_;
    }
    if (!point) {
        // Hold: back to its place, facing the way it faced.
        if (engine::length(flat(transform().position() - home_)) > 1.0f) {
            move_to(home_, move_speed);
        } else {
            halt();
            transform().set_rotation(engine::Quat::euler(
                0, engine::move_towards(yaw_of(transform().forward()),
                                        yaw_of(transform().forward()) +
                                            engine::delta_angle(yaw_of(transform().forward()),
                                                                home_yaw_),
                                        turn_rate * 0.25f * dt),
                0));
        }
        return;
    }
    // The pause at a point; the index moves on only when it is over, and the modulo above wraps
    // it.
    if (wait_until_ > 0) {
        if (now >= wait_until_) {
            wait_until_ = 0;
            ++patrol_index_;
        }
        return;
    }
    move_to(point->position(), move_speed);
    if (moving_) face(transform().position() + velocity(), dt);
    // A soldier that cannot walk counts as arrived, so it goes through its points and pauses
    // without moving.
    if (arrived(0.6f) || !mover_->can_move()) {
        halt();
        wait_until_ = now + 1.5;
    }
}

void Soldier::investigate_step() {
    const float dt = world().time.delta;
    const double now = world().time.time;
    // First phase: walk there. It ends on arrival, when walking is impossible, or after 12
    // seconds, so a goal out of reach cannot hold the soldier for good.
    if (wait_until_ == 0) {
        face(moving_ && engine::length_squared(flat(velocity())) > 0.04f
                 ? transform().position() + velocity()
                 : investigate_at_,
             dt);
        if (arrived(1.5f) || !mover_->can_move() || now - state_since_ > 12.0) {
            halt();
            wait_until_ = now + 2.5;
        }
        return;
    }
    // Looks round where the noise was.
    float phase = float(now - state_since_);
    // The point circles the soldier at 1.7 radians a second, about 97 degrees, so the 2.5 seconds
    // of looking cover some 240 degrees.
    face(transform().position() + Vec3{std::sin(phase * 1.7f), 0, std::cos(phase * 1.7f)}, dt);
    if (now >= wait_until_) enter(follow.get() ? SoldierState::Follow : SoldierState::Patrol);
}

void Soldier::search_step() {
    const float dt = world().time.delta;
    const double now = world().time.time;
    if (wait_until_ == 0) {
        // Below 0.2 m/s the velocity gives no steady direction, so it faces the last known place
        // instead.
        face(moving_ && engine::length_squared(flat(velocity())) > 0.04f
                 ? transform().position() + velocity()
                 : last_known_,
             dt);
        if (arrived(1.5f) || !mover_->can_move() || now - state_since_ > 12.0) {
            halt();
            wait_until_ = now + 3.0;
        }
        return;
    }
    float phase = float(now - state_since_);
    face(transform().position() + Vec3{std::sin(phase * 1.3f), 0, std::cos(phase * 1.3f)}, dt);
    if (now >= wait_until_) {
        // The search gives the target up. Seeing the same fighter later counts as a new sighting
        // with its own reaction time.
        target_ = nullptr;
        enter(follow.get() ? SoldierState::Follow : SoldierState::Patrol);
    }
}

void Soldier::cover_step() {
    const float dt = world().time.delta;
    const double now = world().time.time;
    // A threat in sight is faced even while running to cover; otherwise the soldier looks where it
    // runs.
    face(visible_ || !moving_ ? last_known_ : transform().position() + velocity(), dt);
    if (arrived(0.5f)) {
        halt();
        at_cover_ = true;
        state_ = SoldierState::Engage;
        state_since_ = now;
    } else if (now - state_since_ > 5.0 || !mover_->can_move()) {
        halt();
        // The walk took over 5 seconds or cannot go on. Wherever the soldier stopped counts as
        // cover only if the map really hides it there.
        at_cover_ = covered_from(world(), transform().position(), last_known_ + Vec3{0, 0.4f, 0});
        state_ = SoldierState::Engage;
        state_since_ = now;
    }
}

void Soldier::flank_step() {
    const float dt = world().time.delta;
    const double now = world().time.time;
    face(visible_ || !moving_ ? last_known_ : transform().position() + velocity(), dt);
    // Arriving, running out of time and being unable to walk all end alike: back to Engage, out of
    // cover.
    if (arrived(0.8f) || now - state_since_ > 8.0 || !mover_->can_move()) {
        halt();
        at_cover_ = false;
        state_ = SoldierState::Engage;
        state_since_ = now;
    }
}

void Soldier::engage_step() {
    const float dt = world().time.delta;
    const double now = world().time.time;
    const Skill& s = skill_;
    if (visible_ || board_ < 0) {
        aim_at_ = last_known_;
    } else {
        // Pack mates see further together: aim where any of them saw it last.
        const PackBoard& b = world().service<PackBoards>().board(board_);
        // Only a sighting of the same target, newer than the soldier's own, replaces what it
        // knows.
        if (b.threat == target_.id() && b.threat_time > last_seen_) last_known_ = b.threat_position;
        aim_at_ = last_known_;
    }
    face(aim_at_, dt);

    bool mate_flanks = false;
    if (board_ >= 0) {
        const PackBoard& b = world().service<PackBoards>().board(board_);
        mate_flanks = b.flanker != object().id() && engine::Object::find(b.flanker);
    }
    // While a mate flanks, a soldier that lost sight keeps the target's last place under fire for
    // up to 8 seconds. That branch skips the 3-second limit below, so it does not leave to search
    // meanwhile.
    const bool suppress = !visible_ && mate_flanks && last_seen_ >= 0 &&
                          now - last_seen_ < suppress_for;
    if (!visible_) try_grenade();
    if (visible_ || suppress) {
        fire(dt, suppress);
    } else {
        burst_left_ = 0;
        crouched_ = at_cover_;
        // A soldier hurt by someone it never saw has no sighting to count from, so its 3 seconds
        // run from entering the state.
        if (last_seen_ < 0 ? now - state_since_ > lose_after : now - last_seen_ > lose_after) {
            if (follow.get()) {
                enter(SoldierState::Follow);
            } else {
                enter(SoldierState::Search);
            }
            return;
        }
    }
    if (engine::Transform* leader = follow.get()) {
        // Fights on the move: held only while pinned, and never beyond the leash.
        const bool near = engine::length(flat(leader->position() - transform().position())) <=
                          follow_leash;
        // Hit 0.4 seconds ago and 8 m from its leader, it holds; 13 m away it goes on walking. The
        // return keeps soldiers with a leader out of the cover and flank choices below.
        keep_up(near && last_hurt_ >= 0 && now - last_hurt_ < pinned_for);
        return;
    }
    if (at_cover_ && visible_ && now >= next_cover_try_) {
        // The threat moved round its cover: find another.
        next_cover_try_ = now + 1.5;
        if (!covered_from(world(), transform().position(), last_known_ + Vec3{0, 0.4f, 0}) &&
            try_cover())
            return;
    }
    if (now >= next_flank_try_) {
        // One roll every 2 seconds, so aggression is the chance per try and not per frame. A mate
        // must be fighting the same target to keep it busy.
        next_flank_try_ = now + 2.0;
        if (visible_ && pack_mates_engaging() >= 1 && rng_.value() < s.aggression) try_flank();
    }
}

void Soldier::follow_step() {
    const float dt = world().time.delta;
    const double now = world().time.time;
    engine::Transform* leader = follow.get();
    if (!leader) {
        enter(SoldierState::Patrol);
        return;
    }
    // Comes first, so that moving_ below already reflects this frame's plan.
    keep_up(false);
    if (now < look_until_)
        face(look_at_, dt);  // toward a shot it heard
    else if (moving_ && engine::length_squared(flat(velocity())) > 0.04f)
        face(transform().position() + velocity(), dt);
    else
        face(transform().position() + flat(leader->forward()), dt);
}

// A friendly's walk with its leader, in Follow and while it fights: to its slot
// in the formation (re-planned a few times a second), out of the leader's way
// and line of fire. A pinned fighter (hit a moment ago) holds where it is.
void Soldier::keep_up(bool pinned) {
    const double now = world().time.time;
    const engine::Transform* leader = follow.get();
    const Vec3 at = transform().position();
    // Stepping into the lane forces a new plan in that frame. The time is kept while the soldier
    // stays in it, so later plans come at the usual pace.
    if (in_leader_way(*leader, at)) {
        if (in_way_since_ < 0) {
            in_way_since_ = now;
            next_follow_ = now;  // out of the way at once
        }
    } else {
        in_way_since_ = -1;
    }
    if (now < next_follow_) {
        if (moving_ && arrived(0.6f)) halt();
        return;
    }
    next_follow_ = now + 0.25;
    // Being in the leader's line of fire outweighs being pinned: such a soldier still moves.
    if (pinned && in_way_since_ < 0) {
        halt();
        return;
    }
    Vec3 slot = follow_slot();
    if (in_way_since_ >= 0) slot = step_aside(*leader, at);
    const float d = engine::length(flat(slot - at));
    // The gaps keep it from jittering: it stops within 0.8 m, plans again only when the slot has
    // shifted by 0.75 m, and runs when farther than 2.5 m.
    if (d > 0.8f) {
        if (!moving_ || engine::length(flat(slot - follow_goal_)) > 0.75f) {
            move_to(slot, d > 2.5f ? run_speed : move_speed);
            follow_goal_ = slot;
        }
    } else {
        halt();
    }
}

// Whether a point stands in the leader's way: in the lane ahead of it that it
// walks or fires down.
bool Soldier::in_leader_way(const engine::Transform& leader, Vec3 p) const {
    Vec3 fwd = flat(leader.forward());
    // A leader looking straight up or down has no lane.
    if (engine::length_squared(fwd) < 1e-6f) return false;
    fwd = engine::normalized(fwd);
    const Vec3 rel = flat(p - leader.position());
    const float ahead = engine::dot(rel, fwd);
    if (ahead < 0 || ahead > way_length) return false;
    // What is left without the forward part is the sideways distance. For a leader at the origin
    // facing +z, a point at x 1, z 5 is in the way; x 1.5, z 5 and x 1, z 13 are not.
    return engine::length(rel - fwd * ahead) < way_half_width;
}

// The nearest place beside the leader's lane, on the side the soldier stands.
Vec3 Soldier::step_aside(const engine::Transform& leader, Vec3 at) const {
    // Called only when in_leader_way() was true, so the forward direction is not zero here.
    Vec3 fwd = engine::normalized(flat(leader.forward()));
    const Vec3 right{fwd.z, 0, -fwd.x};
    const Vec3 rel = flat(at - leader.position());
    const float side = engine::dot(rel, right) >= 0 ? 1.0f : -1.0f;
    const float ahead = std::max(engine::dot(rel, fwd), 0.0f);
    for (float s : {side, -side}) {
        Vec3 p = leader.position() + fwd * ahead + right * (s * (way_half_width + 1.5f));
        Vec3 snapped;
        if (mover_->snap(p, 1.0f, snapped)) return snapped;
    }
    return follow_slot();
}

Vec3 Soldier::follow_slot() const {
    const engine::Transform* leader = follow.get();
    // The rank is the number of living followers of the same leader ahead of it in the roster, so
    // those behind move up when one dies.
    int rank = 0;
    for (const Soldier* s : world().service<SoldierRoster>().all()) {
        if (s == this) break;
        if (!s->dead() && s->follow.get() == leader) ++rank;
    }
    Vec3 fwd = flat(leader->forward());
    fwd = engine::length_squared(fwd) > 1e-6f ? engine::normalized(fwd) : Vec3{0, 0, 1};
    const Vec3 right{fwd.z, 0, -fwd.x};
    const float side = rank % 2 ? 1.0f : -1.0f;
    const int row = rank / 2;
    // Even ranks go left and odd ones right, two to a row. Ranks 0 and 1 stand 2.5 m to the side
    // and 2.5 m back, ranks 2 and 3 stand 4 m to the side and 4.5 m back.
    Vec3 slot = leader->position() + right * (side * (2.5f + 1.5f * float(row))) -
                fwd * (2.5f + 2.0f * float(row));
    Vec3 snapped;
    if (mover_->snap(slot, 2.0f, snapped)) slot = snapped;
    return slot;
}

// --- acting ----------------------------------------------------------------------

void Soldier::move_to(Vec3 p, float speed) {
    // A goal less than 0.3 m from the current one is ignored while walking, so steps may call this
    // every frame. A changed speed is ignored with it.
    if (moving_ && engine::length_squared(flat(p - goal_)) < 0.09f) return;
    goal_ = p;
    // An unreachable goal leaves moving_ false, so the next call tries again.
    moving_ = mover_->set_target(p, speed);
}

void Soldier::halt() {
    if (moving_) mover_->stop();
    moving_ = false;
    // With the goal at its feet, arrived() holds after a halt.
    goal_ = transform().position();
}

// Near the goal on the map and on its floor, not a storey below or above it
// (a goal may be a point of a body or a noise, up to head height above its floor).
bool Soldier::arrived(float tolerance) const {
    const Vec3 at = transform().position();
    return engine::length(flat(goal_ - at)) < tolerance && std::abs(goal_.y - at.y) <= storey_reach;
}

void Soldier::face(Vec3 point, float dt) {
    Vec3 d = flat(point - transform().position());
    // A point straight above or below gives no direction, so the heading stays.
    if (engine::length_squared(d) < 1e-4f) return;
    float current = yaw_of(transform().forward());
    // Goes the short way round: from 170 to -170 degrees the wanted yaw is 190, a turn of 20 and
    // not 340.
    float wanted = current + engine::delta_angle(current, yaw_of(d));
    transform().set_rotation(
        engine::Quat::euler(0, engine::move_towards(current, wanted, turn_rate * dt), 0));
}

void Soldier::sync_pose() {
    if (nav_mover_.attached()) {
        // With an agent the crowd decides the place and anything else that moved the object is
        // overwritten; without one the object decides and the standing mover copies it.
        transform().set_position(nav_mover_.position());
    } else {
        standing_.place(transform().position());
    }
}

void Soldier::fire(float, bool suppress) {
    const double now = world().time.time;
    const Skill& s = skill_;
    // Behind cover it keeps down while no shots of a burst are left and the next is more than 0.15
    // seconds off, so it is up before it fires.
    crouched_ = at_cover_ && burst_left_ == 0 && now < next_shot_ - 0.15;
    // No fire at all, not even at a last known place, at one out of the fight.
    if (const Damageable* t = target_.get(); t && !t->exposed()) {
        burst_left_ = 0;
        return;
    }
    // Suppressing fire needs no reaction time, as the soldier knows the place already.
    if (!suppress && (seen_since_ < 0 || now - seen_since_ < s.reaction_time)) {
        crouched_ = at_cover_;
        return;
    }
    if (now < next_shot_) return;
    // Only at what it faces.
    Vec3 to = flat(aim_at_ - transform().position());
    if (engine::length_squared(to) > 1e-4f &&
        engine::angle(to, flat(transform().forward())) > 25.0f)
        return;
    if (burst_left_ == 0) burst_left_ = rng_.range(s.burst_min, s.burst_max + 1);
    crouched_ = false;
    shoot_once(aim_at_);
    if (--burst_left_ > 0)
        next_shot_ = now + fire_interval;
    else
        next_shot_ = now + s.burst_pause * rng_.range(0.8f, 1.3f);
}

void Soldier::shoot_once(Vec3 point) {
    engine::World& w = world();
    const double now = w.time.time;
    const Skill& s = skill_;
    const Vec3 origin = muzzle_position();
    Vec3 dir = point - origin;
    if (engine::length_squared(dir) < 1e-6f) return;
    dir = engine::normalized(dir);
    // Until it first hits a fighter it keeps in sight, its fire walks onto it.
    float settle = 0;
    if (visible_ && seen_since_ >= 0 && !hit_in_sighting_)
        settle = std::clamp(float(now - seen_since_ - s.reaction_time) / aim_settle_time, 0.0f, 1.0f);
    // From aim_error to settled_aim_error as settle goes from 0 to 1: with 6 and 2 degrees,
    // halfway gives 4. Once the target has been hit in this sighting, settle is 0 and aim_error
    // applies.
    const float base = s.aim_error + (s.settled_aim_error - s.aim_error) * settle;
    // A still target leaves the factor at 1, one running at 4 m/s makes it 2, and from 6 m/s on it
    // stays at 2.5. The soldier's own movement adds 0.8.
    float error = base * (1.0f + std::min(target_speed_ / 4.0f, 1.5f) +
                          (now < moved_until_ ? 0.8f : 0.0f));
    if (!visible_) error *= 2.0f;  // suppressing a place, not a body
    Vec3 shot = spread(dir, error, rng_);
    last_aim_error_ = engine::angle(dir, shot);
    const float range = s.range * 1.5f;
    // Never into a friend standing in the way.
    engine::RaycastHit first;
    // Tests the line after the spread and over the full range of the shot, so a stray toward a
    // friend is held back too.
    if (cast_past(w, origin, shot, range, &object(), first)) {
        if (Damageable* d = damageable_of(*first.collider); d && d->side == side()) {
            next_shot_ = now + 0.3;
            burst_left_ = 0;
            return;
        }
    }
    Hit hit;
    hit.damage = weapon_damage * current_skill().damage_factor;
    // hurt() on the other side follows this object to find who fired.
    hit.shooter = &object();
    hit.by_player = false;
    ShotResult result = fire_shot(w, origin, shot, range, hit, head_multiplier, &object());
    // Hitting some other fighter does not end the settling; only the current target does.
    if (result.target && result.target == target_.get()) hit_in_sighting_ = true;
    ShotEffects& effects = w.service<ShotEffects>();
    effects.muzzle(origin, shot);
    if (result.hit)
        effects.impact(result.ray,
                       result.target || result.ray.collider->object().compare_tag("Flesh"));
    play_kit_sound("rifle_shot_npc", origin);
    // Made with the soldier's own side, which listen() skips, so the shot draws the other side and
    // not its mates.
    w.service<Combatants>().make_noise(origin, shot_noise_radius, side(), &object());
    ++shots_fired_;
    if (first_shot_time_ < 0) first_shot_time_ = now;
}

}  // namespace fpskit
