#pragma once
// Grenades: the world's grenades in flight, a fixed pool of `capacity` (a throw
// takes a free slot; none free: the throw does not happen). Each advances in
// the fixed steps of grenade_flight.h (before the behaviours' frame), and when
// its fuse has burnt `fuse` seconds of scaled time it explodes: the blast's
// damage (grenade_blast.h), a noise every soldier within earshot hears, the
// sound "grenade_blast" from the blast point, and the blast effect.
//
// What shows comes from the scene's KitScene templates (none: nothing shows,
// the grenades still fly and explode): a copy of `grenade_body` follows each
// grenade, a copy of `grenade_blast` is moved to the blast point and switched
// on (its particles burst, a BlastShake on it shakes the view) and off again
// `blast_show` seconds later. The copies are made once, on the first throw,
// and reused: a throw makes no objects. A new scene (a level reloaded) ends
// the grenades of the old one and makes its copies anew.
#include <array>
#include <cstdint>

#include "engine/core/math/vec.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "platform/fpskit/core/combat.h"
#include "platform/fpskit/grenades/grenade_flight.h"

namespace fpskit {

struct GrenadeThrow {
    engine::Vec3 from{};
    engine::Vec3 velocity{};
    Side side = Side::Friendly;
    engine::SceneObject* thrower = nullptr;
    bool by_player = false;
    int pack = -1;  // the thrower's pack board (-1: none)
};

struct LiveGrenade {
    bool live = false;
    Flight flight;
    double explode_at = 0;
    Side side = Side::Friendly;
    engine::Ref<engine::SceneObject> thrower;
    engine::ObjectId thrower_id{};
    bool by_player = false;
    int pack = -1;
    size_t body = 0;  // its body copy
};

class Grenades final : public engine::WorldService {
public:
    explicit Grenades(engine::World& world);
    ~Grenades() override;

    static constexpr size_t capacity = 8;
    static constexpr size_t blast_capacity = 3;

    float fuse = 2.5f;         // seconds from the throw to the blast
    float radius = 7.0f;       // the blast's reach, metres
    float damage = 150.0f;     // at the blast point
    float noise_radius = 60.0f;
    float blast_show = 4.0f;   // seconds a blast effect stays on

    // Throws one; false when every slot is in the air.
    bool launch(const GrenadeThrow& t);

    const std::array<LiveGrenade, capacity>& live() const { return live_; }
    // Whether a grenade of the pack (or, with no pack, of the thrower) is in the air.
    bool in_air(int pack, engine::ObjectId thrower) const;
    int in_air_count() const;
    int blasts() const { return blasts_; }

    // The fighters' flight from grenades: the nearest live grenade of the other
    // side than `side` that has landed within `within` of `at`; none: null.
    const LiveGrenade* danger_near(engine::Vec3 at, Side side, float within) const;

private:
    void frame();
    void explode(LiveGrenade& g);
    void make_copies();
    void forget_old_scene();
    void place_body(size_t i, engine::Vec3 p, bool on);

    engine::World& world_;
    uint64_t hook_ = 0;
    std::array<LiveGrenade, capacity> live_{};
    std::array<engine::Ref<engine::SceneObject>, capacity> bodies_{};
    std::array<engine::Ref<engine::SceneObject>, blast_capacity> blast_objects_{};
    std::array<double, blast_capacity> blast_off_{};
    size_t next_blast_ = 0;
    bool copies_made_ = false;
    engine::Ref<engine::SceneObject> scene_anchor_;  // an object of the scene the copies belong to
    double accumulated_ = 0;
    int blasts_ = 0;
};

}  // namespace fpskit
