#pragma once
// What the soldiers of one pack (the soldiers under one parent object, such as
// "Levels/Level1/Pack0") share: the last known place of their threat and who
// of them is flanking it. Soldiers without a parent share nothing.
#include <cstdint>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace fpskit {

struct PackBoard {
    engine::ObjectId pack{};
    engine::ObjectId threat{};      // the Damageable they fight
    engine::Vec3 threat_position{};  // where it was last seen by any of them
    double threat_time = -1;        // when; negative: never
    engine::ObjectId flanker{};     // the soldier flanking it (none: nobody)
    double next_grenade = 0;        // no grenade of theirs before this time
};

class PackBoards final : public engine::WorldService {
public:
    explicit PackBoards(engine::World&) {}

    // The board of the pack, made on first use; its number stays valid for the
    // world's life (boards are only added).
    int board_of(engine::ObjectId pack);
    PackBoard& board(int index) { return boards_[size_t(index)]; }
    size_t size() const { return boards_.size(); }

private:
    std::vector<PackBoard> boards_;
};

}  // namespace fpskit
