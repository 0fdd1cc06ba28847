#pragma once
// The world's soldiers: the live list (console listing, formation ranks, pack
// mates), the cover points they hold or head to, and the staggering of their
// sight checks so that only a few soldiers look in any one frame.
#include <cstdint>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/scene/world.h"

namespace fpskit {

class Soldier;

class SoldierRoster final : public engine::WorldService {
public:
    explicit SoldierRoster(engine::World& world);
    ~SoldierRoster() override;
    SoldierRoster(const SoldierRoster&) = delete;
    SoldierRoster& operator=(const SoldierRoster&) = delete;

    const std::vector<Soldier*>& all() const { return all_; }
    void add(Soldier& s);
    void remove(Soldier& s);

    // Whether a soldier other than `asker` holds or heads to a cover point
    // within `radius` of p.
    bool cover_taken(engine::Vec3 p, float radius, const Soldier* asker) const;

    // A fresh offset in [0, period) for the next soldier's sight checks, spread
    // by the golden ratio so any run of soldiers covers the period evenly.
    float next_stagger(float period);

private:
    std::vector<Soldier*> all_;
    engine::World& world_;
    uint32_t staggered_ = 0;
    engine::CallbackList<>::Id scene_out_ = 0;
};

}  // namespace fpskit
