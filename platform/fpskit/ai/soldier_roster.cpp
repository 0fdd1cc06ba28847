/*
 * Keeps plain pointers to the soldiers added to it, without owning them, so each must be removed
 * before it is destroyed. Cover queries scan that list, and a counter that restarts when a scene
 * goes out spreads the sight checks.
 */
#include "platform/fpskit/ai/soldier_roster.h"

#include <algorithm>
#include <cmath>

#include "platform/fpskit/ai/soldier.h"

namespace fpskit {

// Each scene staggers its soldiers from the start, so a level played again
// looks as it did the first time.
SoldierRoster::SoldierRoster(engine::World& world) : world_(world) {
    scene_out_ = world_.scene_out_hooks.subscribe([this] { staggered_ = 0; });
}

SoldierRoster::~SoldierRoster() { world_.scene_out_hooks.unsubscribe(scene_out_); }

void SoldierRoster::add(Soldier& s) {
    if (std::find(all_.begin(), all_.end(), &s) == all_.end()) all_.push_back(&s);
}

void SoldierRoster::remove(Soldier& s) {
    auto it = std::find(all_.begin(), all_.end(), &s);
    if (it != all_.end()) all_.erase(it);
}

bool SoldierRoster::cover_taken(engine::Vec3 p, float radius, const Soldier* asker) const {
    const float r2 = radius * radius;
    for (const Soldier* s : all_) {
        if (s == asker || !s->holds_cover()) continue;
        engine::Vec3 d = s->cover_point() - p;
        // Height is ignored, so cover points directly above one another count as the same place.
        d.y = 0;
        if (engine::length_squared(d) < r2) return true;
    }
    return false;
}

float SoldierRoster::next_stagger(float period) {
    constexpr double golden = 0.6180339887498949;
    // With a period of 0.2, the first three calls give 0, about 0.124 and about 0.047.
    double f = std::fmod(double(staggered_++) * golden, 1.0);
    return float(f) * period;
}

}  // namespace fpskit
