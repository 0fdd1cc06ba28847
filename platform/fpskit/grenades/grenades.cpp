/*
 * Flies the thrown grenades in a fixed set of slots and sets them off when their fuse runs out.
 * launch fills a free slot, then the simulation hook calls frame, which advances the flights in
 * fixed steps, moves the visible bodies and calls explode. Bodies and blast objects are copies
 * made at the first launch of a scene and reused. launch and frame both begin with
 * forget_old_scene, so that nothing from a scene that has gone is carried on.
 */
#include "platform/fpskit/grenades/grenades.h"

#include "platform/fpskit/core/kit_runner.h"
#include "platform/fpskit/core/kit_scene.h"
#include "platform/fpskit/core/kit_sound.h"
#include "platform/fpskit/grenades/grenade_blast.h"

namespace fpskit {

Grenades::Grenades(engine::World& world) : world_(world) {
    hook_ = world_.simulation_hooks.subscribe([this] { frame(); });
}

// The hook captures this, so it must not outlive the service.
Grenades::~Grenades() { world_.simulation_hooks.unsubscribe(hook_); }

bool Grenades::launch(const GrenadeThrow& t) {
    forget_old_scene();
    for (size_t i = 0; i < capacity; ++i) {
        LiveGrenade& g = live_[i];
        if (g.live) continue;
        make_copies();
        g = LiveGrenade{};
        g.live = true;
        g.flight.position = t.from;
        g.flight.velocity = t.velocity;
        g.explode_at = world_.time.time + fuse;
        g.side = t.side;
        g.thrower = t.thrower;
        // The id is kept beside the reference so that in_air can still match a thrower that no
        // longer exists.
        g.thrower_id = t.thrower ? t.thrower->id() : engine::ObjectId{};
        g.by_player = t.by_player;
        g.pack = t.pack;
        g.body = i;
        place_body(i, t.from, true);
        return true;
    }
    return false;
}

// A pack of 0 or more is matched by pack alone, a negative one by thrower. Grenades lying still
// count until they explode.
bool Grenades::in_air(int pack, engine::ObjectId thrower) const {
    for (const LiveGrenade& g : live_)
        if (g.live && (pack >= 0 ? g.pack == pack : g.thrower_id == thrower)) return true;
    return false;
}

int Grenades::in_air_count() const {
    int n = 0;
    for (const LiveGrenade& g : live_) n += g.live ? 1 : 0;
    return n;
}

const LiveGrenade* Grenades::danger_near(engine::Vec3 at, Side side, float within) const {
    const LiveGrenade* nearest = nullptr;
    // Squared distances save the root: within = 5 starts best at 25, and a grenade exactly at the
    // limit still counts.
    float best = within * within;
    for (const LiveGrenade& g : live_) {
        if (!g.live || !g.flight.bounced || g.side == side) continue;
        const float d2 = engine::length_squared(g.flight.position - at);
        if (d2 <= best) {
            best = d2;
            nearest = &g;
        }
    }
    return nearest;
}

void Grenades::frame() {
    forget_old_scene();
    const double now = world_.time.time;
    for (size_t i = 0; i < blast_capacity; ++i)
        if (blast_off_[i] > 0 && now >= blast_off_[i]) {
            blast_off_[i] = 0;
            if (engine::SceneObject* o = blast_objects_[i].get()) o->set_active(false);
        }
    bool any = false;
    for (const LiveGrenade& g : live_) any |= g.live;
    if (!any) {
        // Leftover time is dropped so that the next throw does not start with it.
        accumulated_ = 0;
        return;
    }
    accumulated_ += world_.time.delta;
    int steps = 0;
    // A 0.04 s frame runs 2 steps and carries about 0.007 s over; a 0.5 s frame stops at 8 steps.
    while (accumulated_ >= flight_step && steps < 8) {
        accumulated_ -= flight_step;
        ++steps;
    }
    if (steps == 8) accumulated_ = 0;  // a long frame: the flight slows rather than jumps
    for (LiveGrenade& g : live_) {
        if (!g.live) continue;
        for (int s = 0; s < steps; ++s) advance_flight(world_, g.flight, g.thrower.get());
        place_body(g.body, g.flight.position, true);
        // Tested after the steps, so the blast happens where the flight has got to in this frame.
        if (now >= g.explode_at) explode(g);
    }
}

void Grenades::explode(LiveGrenade& g) {
    g.live = false;
    place_body(g.body, g.flight.position, false);
    ++blasts_;
    Blast blast;
    blast.point = g.flight.position;
    blast.radius = radius;
    blast.damage = damage;
    blast.side = g.side;
    blast.thrower = g.thrower;
    blast.by_player = g.by_player;
    world_.service<Combatants>().make_noise(blast.point, noise_radius, g.side, g.thrower.get());
    play_kit_sound("grenade_blast", blast.point);
    // Blast objects are used in rotation, so when all are showing the one used longest ago is
    // taken.
    const size_t b = next_blast_;
    next_blast_ = (next_blast_ + 1) % blast_capacity;
    if (engine::SceneObject* o = blast_objects_[b].get()) {
        // Switched off first so that one still showing from an earlier blast is turned on afresh
        // at the new point.
        o->set_active(false);
        o->transform().set_position(blast.point);
        o->set_active(true);
        blast_off_[b] = world_.time.time + blast_show;
    }
    // Comes last and works from the copied Blast: the slot is already free, and a launch by a
    // damage subscriber could refill it.
    deal_blast(world_, blast);
}

void Grenades::forget_old_scene() {
    // The anchor is the KitRunner's object; once it no longer resolves, its scene is gone and live
    // grenades are dropped without a blast.
    if (!copies_made_ || scene_anchor_.get()) return;
    for (LiveGrenade& g : live_) g.live = false;
    bodies_ = {};
    blast_objects_ = {};
    blast_off_ = {};
    accumulated_ = 0;
    copies_made_ = false;
}

void Grenades::make_copies() {
    if (copies_made_) return;
    // Set even when the scene has no KitScene or models: grenades then fly and explode unseen, and
    // place_body skips the empty references.
    copies_made_ = true;
    scene_anchor_ = &KitRunner::of(world_).object();
    const KitScene* links = KitScene::of(world_);
    if (!links) return;
    if (const engine::SceneObject* body = links->grenade_body.get())
        for (auto& b : bodies_) {
            b = &world_.instantiate(*body);
            b->set_active(false);
        }
    if (const engine::SceneObject* blast = links->grenade_blast.get())
        for (auto& b : blast_objects_) {
            b = &world_.instantiate(*blast);
            b->set_active(false);
        }
}

void Grenades::place_body(size_t i, engine::Vec3 p, bool on) {
    engine::SceneObject* o = bodies_[i].get();
    if (!o) return;
    // Moved before it is switched on, so the body does not appear at its previous place.
    if (on) o->transform().set_position(p);
    if (o->active_self() != on) o->set_active(on);
}

}  // namespace fpskit
