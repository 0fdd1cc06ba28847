#pragma once
// A particle emitter: a fixed pool of small camera-facing quads (billboards)
// that are born at the emitter, fly, grow or shrink, change colour and die.
// The pool is made once when the emitter is created (`capacity` particles) and
// never grows: a birth with the pool full is dropped. Particles live in world
// space, so they stay where they were born while the emitter moves on.
// Headless runs simulate them; the window frontend draws them after the
// world's translucent things, alpha-blended ones farthest first, additive ones
// in any order, without depth writes.
//
// An emitter plays when enabled (when `play_on_enable`): `burst` particles at
// once, then `rate` per second for `duration` seconds (0: until stopped).
// Other code emits at any point with emit_at() (impact puffs from one pool).
//
// Scene data (every field optional):
//   {"type": "ParticleEmitter", "fields": {
//       "capacity": 64, "play_on_enable": true, "burst": 0, "rate": 0, "duration": 0,
//       "lifetime": [0.5, 1],      seconds, drawn between the two
//       "speed": [1, 2],           metres per second at birth
//       "direction": [0, 1, 0],    the emitter's own axis of the cone
//       "spread": 30,              the cone's half angle, degrees (180: every way)
//       "radius": 0,               births inside a ball of this radius
//       "size": [0.2, 0.3],        the quad's side at birth, metres
//       "size_end": 1,             the side at death, times the size at birth
//       "color_start": [1, 1, 1, 1], "color_end": [1, 1, 1, 0],
//       "gravity": 0,              metres per second squared downward (negative rises)
//       "drag": 0,                 1/s: the speed lost per second, in proportion
//       "spin": 0,                 degrees per second, either way at random
//       "blend": "Alpha",          or "Additive" (light: fire, sparks, flashes)
//       "sprite": ""}}             a sprite's name; none: a soft round puff
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/color.h"
#include "engine/core/math/vec.h"
#include "engine/core/random.h"
#include "engine/types/field_codec.h"
#include "engine/render/bounds.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/world.h"

namespace engine {

enum class ParticleBlend { Alpha = 0, Additive = 1 };

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float life = 1;
    float size = 0.2f;
    float angle = 0;  // radians about the view axis
    float spin = 0;   // radians per second
};

class ParticleEmitter : public Behaviour {
public:
    int capacity = 64;
    bool play_on_enable = true;
    int burst = 0;
    float rate = 0;
    float duration = 0;
    Vec2 lifetime{0.5f, 1.0f};
    Vec2 speed{1.0f, 2.0f};
    Vec3 direction{0, 1, 0};
    float spread = 30;
    float radius = 0;
    Vec2 size{0.2f, 0.3f};
    float size_end = 1;
    Color color_start = Color::white();
    Color color_end{1, 1, 1, 0};
    float gravity = 0;
    float drag = 0;
    float spin = 0;
    ParticleBlend blend = ParticleBlend::Alpha;
    std::string sprite;

    // The burst, then the rate for `duration` (what enabling does when
    // `play_on_enable`); stop() ends the rate, the living particles fly on.
    void play();
    void stop();
    bool playing() const { return playing_; }
    // `count` particles at the pivot along the emitter's direction.
    void emit(int count);
    // `count` particles at `position` in a cone about `axis` (world space).
    void emit_at(Vec3 position, Vec3 axis, int count);
    void clear() { live_ = 0; }

    // The living particles, in no order: [0, live()).
    const Particle* particles() const { return pool_.data(); }
    int live() const { return live_; }
    // Where a particle of this age fraction (0 birth .. 1 death) is drawn.
    Color color_at(float t) const { return lerp(color_start, color_end, t); }
    float size_at(const Particle& p) const;
    // The box around the living particles (the pivot when there are none).
    Bounds world_bounds() const;

    void on_created() override;
    void on_enabled() override;
    void on_disabled() override;
    void on_frame() override;

    // Advances the particles by `dt` seconds and emits what the rate owes.
    void simulate(float dt);

private:
    friend class ParticleEmitters;
    void spawn(Vec3 position, Vec3 axis);

    std::vector<Particle> pool_;
    int live_ = 0;
    bool playing_ = false;
    float played_ = 0;  // seconds since play()
    float owed_ = 0;    // fractional births the rate owes
    Random rng_;
    int32_t list_index_ = -1;
};

// The enabled emitters of one world (what the window frontend draws).
class ParticleEmitters : public WorldService {
public:
    explicit ParticleEmitters(World&) {}
    const std::vector<ParticleEmitter*>& all() const { return enabled_; }
    // Particles alive over every enabled emitter.
    int live() const;
    void add(ParticleEmitter& e);
    void remove(ParticleEmitter& e);

private:
    std::vector<ParticleEmitter*> enabled_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleBlend, {"Alpha", 0}, {"Additive", 1})
