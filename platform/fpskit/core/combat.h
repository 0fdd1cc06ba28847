#pragma once
// What every fighter in a level shares: its side, the hits it takes, and the
// world's list of live fighters and recent noises that soldiers perceive.
//
//   Damageable   a behaviour that takes hits (the player, every soldier's
//                CharacterDamage). It joins the world's Combatants while it is
//                active and enabled.
//   Hit          one hit: damage, where, from which direction, who dealt it.
//   Combatants   the world service: live fighters by side, a fixed ring of
//                recent noises (shots, footsteps) with where and when they were
//                made, and every fighter's hits and death as they happen.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/types/field_codec.h"

namespace engine {
class Collider;
}

namespace fpskit {

// The player and the friendly squad fight on one side, the enemy packs on the other.
enum class Side : uint8_t { Friendly = 0, Enemy = 1 };

// Where on a fighter a round struck.
enum class HitZone : uint8_t { Torso, Head, Limb };

struct Hit {
    float damage = 0;
    engine::Vec3 point{};                  // where it struck
    engine::Vec3 direction{0, 0, 1};       // the way the shot travelled (unit)
    engine::Ref<engine::SceneObject> shooter;  // who dealt it (none: the world)
    bool by_player = false;                // dealt by the kit's player
    bool head = false;                     // struck a head collider
    HitZone zone = HitZone::Torso;         // where on the body (damage/hit_zone.h)
};

class Damageable : public engine::Behaviour {
public:
    Side side = Side::Enemy;

    // Takes a hit. A fighter that is already dead ignores it.
    virtual void take_hit(const Hit& hit) = 0;
    virtual bool alive() const = 0;
    // Where others aim: the middle of the body, and the head.
    virtual engine::Vec3 aim_point() const;
    virtual engine::Vec3 head_point() const;
    // Whether soldiers may perceive it and fire at it now. The player is out of
    // the fight while it has no control (a fly-over, a panel, a pause).
    virtual bool exposed() const { return true; }

    void on_enabled() override;
    void on_disabled() override;
};

// The fighter a collider belongs to: the first Damageable on its object or
// above it; none for the world's geometry.
Damageable* damageable_of(const engine::Collider& collider);

struct Noise {
    engine::Vec3 position{};
    float radius = 0;      // heard within this distance
    double time = -1;      // scaled time it was made; negative: an empty slot
    Side side = Side::Enemy;
    engine::ObjectId source{};  // who made it
};

class Combatants final : public engine::WorldService {
public:
    explicit Combatants(engine::World& world);
    ~Combatants() override;
    Combatants(const Combatants&) = delete;
    Combatants& operator=(const Combatants&) = delete;

    const std::vector<Damageable*>& all() const { return all_; }
    void add(Damageable& d);
    void remove(Damageable& d);

    // A noise heard by soldiers within `radius` for the next few seconds.
    void make_noise(engine::Vec3 position, float radius, Side side, const engine::SceneObject* source);
    static constexpr size_t noise_capacity = 64;
    const std::array<Noise, noise_capacity>& noises() const { return noises_; }

    // Any hit a live fighter takes (the killing one too), told by the fighter
    // once its hit points are down; and any fighter's death, told by the
    // fighter at the end of its own death steps, with the killing hit.
    engine::CallbackList<Damageable&, const Hit&> hurt;
    engine::CallbackList<Damageable&, const Hit&> fallen;

private:
    engine::World& world_;
    std::vector<Damageable*> all_;
    std::array<Noise, noise_capacity> noises_{};
    size_t next_noise_ = 0;
    engine::CallbackList<>::Id scene_out_ = 0;
};

}  // namespace fpskit

ENGINE_ENUM_NAMES(fpskit::Side, {"Friendly", 0}, {"Enemy", 1})
