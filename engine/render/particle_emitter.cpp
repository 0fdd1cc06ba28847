/*
 * Runs a pool of particles whose living ones fill the front, [0, live_). Creation seeds the random
 * stream and sizes the pool; enabling lists the emitter with its world's ParticleEmitters service
 * and may start play. Each frame, simulate() ages and moves the living, then emits what the rate
 * has earned. Every birth goes through spawn(), which takes the next slot behind the living.
 */
#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/hash.h"
#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

ENGINE_TYPE(ParticleEmitter, "ParticleEmitter") {
    using E = ParticleEmitter;
    t.field("capacity", &E::capacity);
    t.field("play_on_enable", &E::play_on_enable);
    t.field("burst", &E::burst);
    t.field("rate", &E::rate);
    t.field("duration", &E::duration);
    t.field("lifetime", &E::lifetime);
    t.field("speed", &E::speed);
    t.field("direction", &E::direction);
    t.field("spread", &E::spread);
    t.field("radius", &E::radius);
    t.field("size", &E::size);
    t.field("size_end", &E::size_end);
    t.field("color_start", &E::color_start);
    t.field("color_end", &E::color_end);
    t.field("gravity", &E::gravity);
    t.field("drag", &E::drag);
    t.field("spin", &E::spin);
    t.field("blend", &E::blend);
    t.field("sprite", &E::sprite);
    t.operation("play", &E::play);
    t.operation("stop", &E::stop);
}

namespace {

constexpr float pi_f = 3.14159265358979f;
constexpr int most_particles = 4096;  // one emitter's pool at most

// A direction inside the cone of half angle `degrees` about the unit `axis`,
// uniform over the cone's cap.
Vec3 in_cone(Random& rng, Vec3 axis, float degrees) {
    float c = std::cos(std::clamp(degrees, 0.0f, 180.0f) * pi_f / 180.0f);
    float z = rng.range(c, 1.0f);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    float phi = rng.range(0.0f, 2.0f * pi_f);
    // The helper must not be near parallel to the axis, or the cross product would shrink towards
    // zero and leave no usable side direction.
    Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    Vec3 u = normalized(cross(helper, axis));
    Vec3 v = cross(axis, u);
    return axis * z + u * (r * std::cos(phi)) + v * (r * std::sin(phi));
}

}  // namespace

// Each emitter's own stream, seeded from its path, so the particles do not take
// numbers from the shared generator the fight's shots use.
void ParticleEmitter::on_created() {
    rng_.seed(0x9au + fnv1a(object().path()));
    // The pool is sized only here, so changing `capacity` later has no effect. A capacity of 0 or
    // less still gives one slot.
    pool_.resize(size_t(std::clamp(capacity, 1, most_particles)));
    live_ = 0;
}

void ParticleEmitter::on_enabled() {
    world().service<ParticleEmitters>().add(*this);
    if (play_on_enable) play();
}

void ParticleEmitter::on_disabled() {
    world().service<ParticleEmitters>().remove(*this);
    playing_ = false;
    live_ = 0;
}

// Restarts the clock and drops any fraction still owed, but leaves living particles alone, so
// calling it again adds a new burst to them.
void ParticleEmitter::play() {
    playing_ = true;
    played_ = 0;
    owed_ = 0;
    emit(burst);
}

void ParticleEmitter::stop() { playing_ = false; }

void ParticleEmitter::emit(int count) {
    const Transform& t = transform();
    Vec3 axis = t.rotation() * direction;
    // A direction of zero length cannot be normalized, so it falls back to straight up.
    emit_at(t.position(), length_squared(axis) > 1e-12f ? normalized(axis) : Vec3{0, 1, 0},
            count);
}

void ParticleEmitter::emit_at(Vec3 position, Vec3 axis, int count) {
    if (length_squared(axis) < 1e-12f) axis = {0, 1, 0};
    axis = normalized(axis);
    for (int i = 0; i < count; ++i) spawn(position, axis);
}

void ParticleEmitter::spawn(Vec3 position, Vec3 axis) {
    if (pool_.empty() || live_ >= int(pool_.size())) return;
    Particle& p = pool_[size_t(live_++)];
    p.position = radius > 0 ? position + rng_.inside_unit_sphere() * radius : position;
    p.velocity = in_cone(rng_, axis, spread) * rng_.range(speed.x, speed.y);
    p.age = 0;
    // The floor keeps life above zero, since size_at divides by it.
    p.life = std::max(rng_.range(lifetime.x, lifetime.y), 0.001f);
    p.size = rng_.range(size.x, size.y);
    p.angle = rng_.range(0.0f, 2.0f * pi_f);
    float turn = spin * pi_f / 180.0f;
    p.spin = rng_.value() < 0.5f ? -turn : turn;
}

// Linear from 1 to size_end over the life: born at 0.2 with size_end 3, a particle is 0.4 at half
// its life.
float ParticleEmitter::size_at(const Particle& p) const {
    float t = p.age / p.life;
    return p.size * (1.0f + (size_end - 1.0f) * t);
}

void ParticleEmitter::simulate(float dt) {
    if (dt <= 0) return;
    // The dead are replaced by the last living one: the pool stays packed.
    const float keep = drag > 0 ? std::exp(-drag * dt) : 1.0f;
    const Vec3 fall{0, -gravity * dt, 0};
    for (int i = 0; i < live_;) {
        Particle& p = pool_[size_t(i)];
        p.age += dt;
        if (p.age >= p.life) {
            // `i` stays put, because the particle moved into this slot has not been advanced yet.
            p = pool_[size_t(--live_)];
            continue;
        }
        p.velocity = p.velocity * keep + fall;
        p.position = p.position + p.velocity * dt;
        p.angle += p.spin * dt;
        ++i;
    }
    if (!playing_) return;
    played_ += dt;
    if (rate > 0) {
        // Whole births are paid out and the fraction carried over: at rate 30 and dt 0.02, the
        // first frame owes 0.6 and emits none, the second owes 1.2, emits one and keeps 0.2.
        owed_ += rate * dt;
        int n = int(owed_);
        owed_ -= float(n);
        emit(n);
    }
    if (duration > 0 && played_ >= duration) playing_ = false;
}

void ParticleEmitter::on_frame() { simulate(world().time.delta); }

Bounds ParticleEmitter::world_bounds() const {
    // Slot 0 seeds both corners below, so an empty pool has to leave first.
    if (live_ == 0) return {transform().position(), {}};
    Vec3 lo = pool_[0].position, hi = lo;
    for (int i = 1; i < live_; ++i) {
        const Vec3& p = pool_[size_t(i)].position;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return Bounds::from_min_max(lo, hi);
}

int ParticleEmitters::live() const {
    int n = 0;
    for (const ParticleEmitter* e : enabled_) n += e->live();
    return n;
}

void ParticleEmitters::add(ParticleEmitter& e) {
    if (e.list_index_ >= 0) return;
    e.list_index_ = int32_t(enabled_.size());
    enabled_.push_back(&e);
}

// Moves the last emitter into the gap and updates its index, so removal needs no search but
// changes the order. Removing one that is not listed does nothing.
void ParticleEmitters::remove(ParticleEmitter& e) {
    if (e.list_index_ < 0) return;
    ParticleEmitter* last = enabled_.back();
    enabled_[size_t(e.list_index_)] = last;
    last->list_index_ = e.list_index_;
    enabled_.pop_back();
    e.list_index_ = -1;
}

}  // namespace engine
