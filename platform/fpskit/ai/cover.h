#pragma once
// Finding cover: candidate points on rings around the soldier, snapped to the
// walking surface, scored by
//   protection  the line from the threat's eye to the point's chest height is
//               blocked by the map (required);
//   peek        standing at the point the soldier sees over its cover (a bonus:
//               low walls beat blind corners);
//   distance    nearer is better, and the walk must not be much longer than
//               the straight line;
//   free        no other soldier holds or heads to it;
//   threat      not closer than `min_threat_distance` to the threat.
#include "engine/core/math/vec.h"
#include "engine/scene/world.h"

namespace fpskit {

class Mover;
class Soldier;

struct CoverRequest {
    engine::Vec3 from{};        // the soldier's feet
    engine::Vec3 threat_eye{};  // the threat's eyes
    float radius = 10.0f;       // how far the soldier looks for cover
    float min_threat_distance = 4.0f;
    const Soldier* asker = nullptr;  // its own claim does not count as taken
};

inline constexpr float cover_chest_height = 1.0f;
inline constexpr float cover_peek_height = 1.65f;

// The best cover point; false when there is none within the radius.
bool find_cover(engine::World& world, const Mover& mover, const CoverRequest& request,
                engine::Vec3& out);

// Whether `point` (feet) is hidden at chest height from `threat_eye`.
bool covered_from(engine::World& world, engine::Vec3 point, engine::Vec3 threat_eye);

}  // namespace fpskit
