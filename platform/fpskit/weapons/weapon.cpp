/*
 * Runs the player's gun: trigger, ammunition, spread, aim, recoil and the effects of a shot.
 * on_frame first expires effects and settles bloom and recoil, then handles reload and aim, and
 * only then the trigger, which leads to fire. fire casts the shot from the eye and feeds bloom_
 * and recoil back for later frames to settle. reload is a sequence that spans frames; reloading_
 * blocks fire and aim meanwhile, and reload_serial_ tells it whether the gun was put away during
 * its wait.
 */
#include "platform/fpskit/weapons/weapon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/quat.h"
#include "engine/core/random.h"
#include "engine/data/registry.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "platform/fpskit/core/kit_hooks.h"
#include "platform/fpskit/core/combat.h"
#include "platform/fpskit/core/kit_sound.h"
#include "platform/fpskit/weapons/shot_effects.h"
#include "platform/options/options.h"

namespace fpskit {
ENGINE_TYPE(fpskit::Weapon, "Weapon") {
    using W = fpskit::Weapon;
    t.field("input", &W::input);
    t.field("eye", &W::eye);
    t.field("muzzle_flash", &W::muzzle_flash);
    t.field("hit_marker", &W::hit_marker);
    t.field("hit_marker_time", &W::hit_marker_time);
    t.field("muzzle", &W::muzzle);
    t.field("rounds_per_minute", &W::rounds_per_minute);
    t.field("automatic", &W::automatic);
    t.field("shot_sound", &W::shot_sound);
    t.field("shot_sound_at_muzzle", &W::shot_sound_at_muzzle);
    t.field("damage", &W::damage);
    t.field("head_multiplier", &W::head_multiplier);
    t.field("limb_multiplier", &W::limb_multiplier);
    t.field("range", &W::range);
    t.field("magazine_size", &W::magazine_size);
    t.field("magazine", &W::magazine);
    t.field("spare", &W::spare);
    t.field("ammo", &W::ammo);
    t.field("reload_time", &W::reload_time);
    t.field("empty_retry", &W::empty_retry);
    t.field("base_spread", &W::base_spread);
    t.field("move_spread", &W::move_spread);
    t.field("shot_spread", &W::shot_spread);
    t.field("max_shot_spread", &W::max_shot_spread);
    t.field("spread_recovery", &W::spread_recovery);
    t.field("crouch_factor", &W::crouch_factor);
    t.field("can_aim", &W::can_aim);
    t.field("aim_time", &W::aim_time);
    t.field("aim_spread", &W::aim_spread);
    t.field("aim_view", &W::aim_view);
    t.field("aim_pace", &W::aim_pace);
    t.field("aim_position", &W::aim_position);
    t.field("aim_rotation", &W::aim_rotation);
    t.field("recoil_pitch", &W::recoil_pitch);
    t.field("recoil_yaw", &W::recoil_yaw);
    t.field("recoil_recovery", &W::recoil_recovery);
    t.field("flash_time", &W::flash_time);
    t.field("tracer_time", &W::tracer_time);
    t.field("flesh_mark_time", &W::flesh_mark_time);
    t.field("tracer_count", &W::tracer_count);
    t.field("mark_count", &W::mark_count);
    t.field("noise_radius", &W::noise_radius);
    t.field("movement_spread", &W::movement_spread);
    t.field("crouched", &W::crouched);
    t.field("sprinting", &W::sprinting);
    t.field("hidden", &W::hidden);
    t.field("melee", &W::melee);
    // on_frame starts the reload by this name, so the two strings must agree.
    t.sequence("reload", &W::reload);
}
}  // namespace fpskit

namespace fpskit {

namespace {

constexpr float pi = 3.14159265358979f;
constexpr std::string_view flesh_tag = "Flesh";
const engine::Color mark_grey{0.25f, 0.25f, 0.25f, 1};
const engine::Color mark_red{0.6f, 0.02f, 0.02f, 1};
const engine::Color tracer_colour{1.0f, 0.85f, 0.45f, 0.8f};

engine::SceneObject& make_effect(engine::World& world, const char* name, engine::Color colour) {
    engine::SceneObject& o = world.create_object(name);
    // On this layer the tracers and marks are kept out of later shots' rays.
    o.set_layer(engine::ignore_raycast_layer);
    auto& mesh = o.add_component<engine::MeshRenderer>();
    mesh.shape = engine::PrimitiveShape::Box;
    mesh.color = colour;
    o.set_active(false);
    return o;
}

// Accepts null, and leaves an object alone that is already in the wanted state.
void show(engine::SceneObject* o, bool on) {
    if (o && o->active_self() != on) o->set_active(on);
}

}  // namespace

// reload measures its refusal at the start of a level from this time.
void Weapon::on_created() { level_start_ = world().time.time; }

void Weapon::on_before_first_frame() { make_pools(); }

// The effect objects are roots of the scene (they stay where they were put
// while the player moves on) and go with it. Made once: the pools never grow.
void Weapon::make_pools() {
    if (!marks_.empty() || !tracers_.empty()) return;
    engine::World& w = world();
    // At least one entry, even for a count of zero, so the modulo that advances the ring never
    // divides by zero.
    tracers_.resize(size_t(std::max(1, tracer_count)));
    for (Timed& t : tracers_) t.object = &make_effect(w, "WeaponTracer", tracer_colour);
    marks_.resize(size_t(std::max(1, mark_count)));
    mark_hide_.assign(marks_.size(), -1);
    for (auto& m : marks_) {
        engine::SceneObject& o = make_effect(w, "ImpactMark", mark_grey);
        o.transform().set_local_scale({0.07f, 0.07f, 0.01f});
        o.get_component<engine::MeshRenderer>()->material();  // its own colour from now on
        m = &o;
    }
}

engine::SceneObject& Weapon::shooter() const { return eye->root().object(); }

float Weapon::movement(const InputState& in) const {
    // The larger of the scene's value and the movement input counts, not their sum.
    return std::clamp(std::max(movement_spread, engine::length(in.move)), 0.0f, 1.0f);
}

bool Weapon::is_sprinting(const InputState& in) const {
    return sprinting || (in.sprint && engine::length(in.move) > 0.1f);
}

bool Weapon::is_crouched(const InputState& in) const { return crouched || in.crouch; }

float Weapon::spread() const {
    // With a base of 1, a move_spread of 2 at half movement and a bloom of 0.5 the cone is 2.5
    // degrees. A crouch_factor of 0.5 makes it 1.25, and full aim with an aim_spread of 0.4 makes
    // it 0.5.
    float s = base_spread + move_spread * last_movement_ + shot_bloom_;
    if (last_crouched_) s *= crouch_factor;
    s *= 1.0f + (aim_spread - 1.0f) * aim_;
    return std::max(0.0f, s);
}

void Weapon::update_aim(const InputState& in, float dt) {
    namespace opt = platform::options;
    // Clears the wish, not just the pose, so in toggle mode the player must press again after a
    // reload or a sprint.
    if (!can_aim || melee || hidden || reloading_ || is_sprinting(in))
        aim_wanted_ = false;
    else if (opt::choice(opt::Id::AimMode) == opt::aim_toggle)
        aim_wanted_ = in.aim_pressed ? !aim_wanted_ : aim_wanted_;
    else
        aim_wanted_ = in.aim_held;
    // With no aim_time the rate is so high that an ordinary frame covers the whole way.
    float rate = aim_time > 0 ? 1.0f / aim_time : 1e6f;
    float target = aim_wanted_ ? 1.0f : 0.0f;
    // A steady step that stops exactly on the target: an aim_time of 0.2 and a frame of 0.02 s
    // move aim_ by 0.1.
    aim_ = aim_ < target ? std::min(target, aim_ + rate * dt) : std::max(target, aim_ - rate * dt);
    publish_aim();
}

void Weapon::publish_aim() {
    FpsInput* in = input.get();
    if (!in) return;
    in->aim.amount = aim_;
    // Runs from 1 at the hip to aim_view at the sights: an aim_view of 0.6 gives 0.8 half way. The
    // pace below works the same way.
    in->aim.view = 1.0f + (aim_view - 1.0f) * aim_;
    in->aim.pace = 1.0f + (aim_pace - 1.0f) * aim_;
}

void Weapon::end_aim() {
    aim_wanted_ = false;
    // Drops at once, because a disabled gun has no further frames in which to ease down.
    aim_ = 0;
    publish_aim();
}

const Weapon* Weapon::shown(const Weapon* main, const Weapon* sidearm) {
    // The sidearm wins simply by being active; otherwise the result is main, which is null if the
    // caller passed null.
    if (sidearm && sidearm->object().active_in_hierarchy()) return sidearm;
    return main;
}

void Weapon::hold_fire(float seconds) {
    hold_until_ = std::max(hold_until_, world().time.time + double(seconds));
}

void Weapon::on_frame() {
    const InputState& in = input->current();
    engine::World& w = world();
    const double now = w.time.time;
    const float dt = w.time.delta;

    // Done before the early returns below, so effects end on time whether or not the gun can fire.
    expire_effects(now);
    // Kept in members so that spread() can be asked at any time, as the crosshair does, without
    // reading the input.
    last_movement_ = movement(in);
    last_crouched_ = is_crouched(in);
    shot_bloom_ = std::max(0.0f, shot_bloom_ - spread_recovery * dt);
    if (recoil_.x != 0 || recoil_.y != 0) {
        engine::Vec2 settled = recoil_ * std::exp(-std::max(0.0f, recoil_recovery) * dt);
        if (engine::length(settled) < 1e-3f) settled = {};
        // Turns the view only by the change, a negative part of the kick, so the player's own
        // turning since the shot is kept.
        turn_view(settled - recoil_);
        recoil_ = settled;
    }

    if (in.reload && !reloading_) start_sequence("reload");
    update_aim(in, dt);

    bool trigger = automatic ? in.fire_held || in.fire_pressed : in.fire_pressed;
    if (!trigger || reloading_ || hidden || melee || now < hold_until_) return;
    if (magazine <= 0) {
        // The hammer falls on nothing: a click at once, then a few a second
        // while held. With rounds to spare (and the option on) the reload starts.
        if (now >= next_dry_click_) {
            // Clicks and reload attempts keep separate timers, so a held trigger can go on
            // clicking while the next attempt waits for empty_retry.
            next_dry_click_ = now + double(dry_fire_interval);
            ++dry_clicks_;
            play_kit_sound_2d("dry_fire");
        }
        if (spare > 0 && now >= next_auto_reload_ &&
            platform::options::flag(platform::options::Id::AutoReload)) {
            // reload may refuse, for instance while sprinting; the delay keeps a held trigger from
            // asking again every frame.
            next_auto_reload_ = now + double(empty_retry);
            start_sequence("reload");
        }
        return;
    }
    // 600 rounds a minute give 0.1 s; the floor of one round keeps the division from meeting zero.
    const double interval = 60.0 / double(std::max(1.0f, rounds_per_minute));
    // Long frames fire the rounds they owe, a few at most (one a press for a
    // gun that is not automatic).
    const int most = automatic ? 4 : 1;
    for (int n = 0; n < most && magazine > 0 && now >= next_shot_; ++n) {
        // A shot less than one interval late keeps the old rhythm: at 0.1 s, one due at 1.00 and
        // fired at 1.03 puts the next at 1.10. After a longer pause the rhythm starts anew from
        // now.
        next_shot_ = (now - next_shot_ < interval) ? next_shot_ + interval : now + interval;
        fire();
    }
}

void Weapon::fire() {
    engine::World& w = world();
    const double now = w.time.time;
    engine::Transform& view = *eye;
    engine::SceneObject& player = shooter();

    // No check here: on_frame calls this only with a round in the magazine.
    --magazine;
    ++shots_;

    // A direction inside the cone of spread around the centre line.
    engine::Vec3 forward = view.forward();
    // The tangent is the cone's radius one unit ahead of the eye, where the random offset is
    // added; 2 degrees give 0.035. The cap at 30 degrees bounds it at 0.58.
    float cone = std::tan(std::min(spread(), 30.0f) * pi / 180.0f);
    engine::Vec2 off = engine::random().inside_unit_circle() * cone;
    engine::Vec3 direction = engine::normalized(forward + view.right() * off.x + view.up() * off.y);
    engine::Vec3 origin = view.position();

    Hit hit;
    hit.damage = damage;
    hit.by_player = true;
    hit.shooter = &player;
    last_shot_ = fire_shot(w, origin, direction, range, hit, head_multiplier, &player,
                           limb_multiplier);

    engine::Vec3 end = last_shot_.hit ? last_shot_.ray.point : origin + direction * range;
    // The hit is decided along the line from the eye; only the tracer, and the sound if so set,
    // start at the muzzle.
    engine::Vec3 start = muzzle ? muzzle->position() : transform().position();
    place_tracer(start, end, now);
    if (muzzle_flash) {
        show(muzzle_flash.get(), true);
        flash_until_ = now + double(flash_time);
    }

    if (shot_sound_at_muzzle)
        play_kit_sound(shot_sound, start);
    else
        play_kit_sound_2d(shot_sound);
    w.service<Combatants>().make_noise(origin, noise_radius, Side::Friendly, &player);
    if (last_shot_.hit) {
        // A fighter always counts as flesh; other objects do so by their tag.
        bool flesh = last_shot_.target || last_shot_.ray.collider->object().compare_tag(flesh_tag);
        place_mark(last_shot_.ray, flesh, now);
        w.service<ShotEffects>().impact(last_shot_.ray, flesh);
        play_kit_sound(flesh ? "hit_flesh" : "hit_wall", last_shot_.ray.point);
        if (last_shot_.killed) play_kit_sound_2d("kill_confirm");
        if (last_shot_.target && hit_marker) {
            show(hit_marker.get(), true);
            marker_until_ = now + double(hit_marker_time);
        }
    }

    // Grown after the shot, so a round is spread by the bloom of those before it and not by its
    // own.
    shot_bloom_ = std::min(max_shot_spread, shot_bloom_ + shot_spread);
    engine::Vec2 kick{engine::random().range(-recoil_yaw, recoil_yaw), recoil_pitch};
    turn_view(kick);
    // The sum still owed to the view, which on_frame pays back bit by bit and on_disabled all at
    // once.
    recoil_ += kick;
}

// Yaw turns about the parent's up axis, pitch about the eye's own right axis:
// the two commute, so the kicks and their recovery add up to nothing.
void Weapon::turn_view(engine::Vec2 delta) {
    if (delta.x == 0 && delta.y == 0) return;
    engine::Transform& view = *eye;
    // Pitch is negated because a positive turn about x points the nose down, while a positive kick
    // should lift it.
    view.set_local_rotation(engine::Quat::euler(0, delta.x, 0) * view.local_rotation() *
                            engine::Quat::euler(-delta.y, 0, 0));
}

void Weapon::place_tracer(engine::Vec3 from, engine::Vec3 to, double now) {
    if (tracers_.empty()) return;
    Timed& t = tracers_[next_tracer_];
    // Used as a ring: when all are in flight the oldest tracer is taken over.
    next_tracer_ = (next_tracer_ + 1) % tracers_.size();
    engine::SceneObject* o = t.object.get();
    if (!o) return;
    engine::Vec3 d = to - from;
    float len = engine::length(d);
    if (len < 1e-3f) return;
    // A streak out along the shot, not a beam from the barrel: it starts a little
    // way out and is at most a few metres long.
    engine::Vec3 along = d / len;
    // A hit 100 m away gives a streak from 1.5 to 7.5 m; one 2 m away starts at 0.5 and ends at
    // the hit.
    float start = std::min(1.5f, len * 0.25f);
    float streak = std::min(len - start, 6.0f);
    engine::Transform& tr = o->transform();
    // The box is scaled about its middle, so it is placed at the middle of the streak.
    tr.set_position(from + along * (start + streak * 0.5f));
    tr.set_rotation(engine::Quat::look_rotation(along));
    tr.set_local_scale({0.012f, 0.012f, streak});
    show(o, true);
    t.hide_at = now + double(tracer_time);
}

void Weapon::place_mark(const engine::RaycastHit& hit, bool flesh, double now) {
    if (marks_.empty()) return;
    size_t k = next_mark_;
    next_mark_ = (next_mark_ + 1) % marks_.size();
    engine::SceneObject* o = marks_[k].get();
    if (!o) return;
    engine::Transform& tr = o->transform();
    // Lifted five millimetres so that the mark does not flicker against the surface it lies on.
    tr.set_position(hit.point + hit.normal * 0.005f);
    tr.set_rotation(engine::Quat::look_rotation(hit.normal));
    // Set each time, because a reused mark may last have had the other colour.
    o->get_component<engine::MeshRenderer>()->material().color = flesh ? mark_red : mark_grey;
    show(o, true);
    // With -1 a mark has no end time and stays until the ring comes round to it; marks on flesh
    // expire, as what they sit on may move away.
    mark_hide_[k] = flesh ? now + double(flesh_mark_time) : -1;
}

void Weapon::expire_effects(double now) {
    if (flash_until_ >= 0 && now >= flash_until_) {
        flash_until_ = -1;
        show(muzzle_flash.get(), false);
    }
    if (marker_until_ >= 0 && now >= marker_until_) {
        marker_until_ = -1;
        show(hit_marker.get(), false);
    }
    for (Timed& t : tracers_)
        if (t.hide_at > 0 && now >= t.hide_at) {
            t.hide_at = 0;
            show(t.object.get(), false);
        }
    for (size_t k = 0; k < marks_.size(); ++k)
        if (mark_hide_[k] >= 0 && now >= mark_hide_[k]) {
            mark_hide_[k] = -1;
            show(marks_[k].get(), false);
        }
}

void Weapon::on_disabled() {
    // Put away: a reload in progress is abandoned (its sequence ends with the
    // object, and one still waiting fills nothing), the view's kick is taken
    // back, the flash and tracers go.
    reloading_ = false;
    // A reload still waiting compares this with the number it started with and gives up when they
    // differ.
    ++reload_serial_;
    end_aim();
    // Taken back in one step, since on_frame no longer runs to settle it.
    if (eye && (recoil_.x != 0 || recoil_.y != 0)) turn_view(recoil_ * -1.0f);
    recoil_ = {};
    shot_bloom_ = 0;
    flash_until_ = -1;
    show(muzzle_flash.get(), false);
    marker_until_ = -1;
    show(hit_marker.get(), false);
    for (Timed& t : tracers_) {
        t.hide_at = 0;
        show(t.object.get(), false);
    }
}

float Weapon::reload_progress() const {
    if (!reloading_) return 0.0f;
    // Without a duration the reload counts as complete, and the division below is avoided.
    if (reload_time <= 0) return 1.0f;
    return std::clamp(float(world().time.time - reload_started_) / reload_time, 0.0f, 1.0f);
}

engine::Sequence Weapon::reload() {
    if (melee || hidden) co_return;
    // Reported before the checks that follow, so the hook also hears of attempts refused by them.
    kit_hooks().reload_attempted();
    const InputState& in = input->current();
    if (world().time.time - level_start_ <= 2.0 || is_sprinting(in) || spare <= 0 ||
        magazine >= magazine_size || reloading_)
        co_return;
    // Set before the wait, so a second reload is refused and the trigger stays blocked until the
    // rounds are in.
    reloading_ = true;
    aim_wanted_ = false;  // off the sights while the magazine is changed
    reload_started_ = world().time.time;
    const unsigned serial = reload_serial_;
    play_kit_sound_2d("reload");
    co_await engine::wait_seconds(reload_time);
    if (serial != reload_serial_) co_return;  // put away meanwhile: cancelled
    // Worked out after the wait, from the counts as they are then. With 12 in a magazine of 30 and
    // 10 spare, min(10, 18) moves 10 and leaves 22 and 0.
    int moved = std::min(spare, magazine_size - magazine);
    magazine += moved;
    spare -= moved;
    reloading_ = false;
}

}  // namespace fpskit
