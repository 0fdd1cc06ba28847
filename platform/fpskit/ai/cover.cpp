/*
 * Picks a hiding place for a soldier by testing points around it and ranking those that pass.
 * find_cover() snaps each sample to the walking surface, drops points that are too near the
 * threat, claimed or exposed, and scores the rest. Walk lengths are asked for after the sort, best
 * score first, so the search ends at the first point with an acceptable path. covered_from() is
 * the same exposure test for a single point.
 */
#include "platform/fpskit/ai/cover.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math/mathf.h"
#include "platform/fpskit/ai/mover.h"
#include "platform/fpskit/ai/sight.h"
#include "platform/fpskit/ai/soldier_roster.h"

namespace fpskit {
namespace {

constexpr int rings = 4;
constexpr int per_ring = 6;
constexpr float claim_radius = 1.2f;

struct Candidate {
    engine::Vec3 point{};
    float score = 0;
};

}  // namespace

bool covered_from(engine::World& world, engine::Vec3 point, engine::Vec3 threat_eye) {
    return geometry_blocks(world, threat_eye, point + engine::Vec3{0, cover_chest_height, 0});
}

bool find_cover(engine::World& world, const Mover& mover, const CoverRequest& request,
                engine::Vec3& out) {
    const auto& roster = world.service<SoldierRoster>();
    std::array<Candidate, rings * per_ring + 1> found;
    int count = 0;
    const float min_threat2 = request.min_threat_distance * request.min_threat_distance;
    auto consider = [&](engine::Vec3 sample) {
        engine::Vec3 p;
        if (!mover.snap(sample, 1.0f, p)) return;
        engine::Vec3 to_threat = request.threat_eye - p;
        to_threat.y = 0;
        if (engine::length_squared(to_threat) < min_threat2) return;
        if (roster.cover_taken(p, claim_radius, request.asker)) return;
        if (!covered_from(world, p, request.threat_eye)) return;
        // With the peek bonus a point 10 m away scores 8 and beats a blind one 5 m away, which
        // scores 7.5.
        float score = 10.0f - 0.5f * engine::distance(p, request.from);
        if (!geometry_blocks(world, request.threat_eye, p + engine::Vec3{0, cover_peek_height, 0}))
            score += 3.0f;
        found[size_t(count++)] = {p, score};
    };
    consider(request.from);  // where it stands may already be cover
    for (int r = 0; r < rings; ++r) {
        // A radius of 10 m gives rings at 2.5, 5, 7.5 and 10 m.
        float radius = request.radius * float(r + 1) / float(rings);
        float offset = (r % 2) ? 0.5f : 0.0f;  // alternate rings interleave
        for (int i = 0; i < per_ring; ++i) {
            float a = (float(i) + offset) * 2.0f * engine::pi / float(per_ring);
            consider(request.from + engine::Vec3{std::cos(a) * radius, 0, std::sin(a) * radius});
        }
    }
    std::sort(found.begin(), found.begin() + count,
              [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    for (int i = 0; i < count; ++i) {
        float straight = engine::distance(found[size_t(i)].point, request.from);
        float walk = mover.path_length(request.from, found[size_t(i)].point);
        // A negative length means no path. A point 5 m off in a straight line may cost at most 11
        // m of walking.
        if (walk < 0 || walk > 1.8f * straight + 2.0f) continue;
        out = found[size_t(i)].point;
        return true;
    }
    return false;
}

}  // namespace fpskit
