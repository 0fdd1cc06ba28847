/*
 * Listens to the world's hurt and fallen lists, turns the events that matter into timed points,
 * and writes them with the run's figures as JSON. The constructor subscribes and the destructor
 * unsubscribes, so points gather in between; finish fills in the outcome and writes the file.
 */
#include "app/report/point_recorder.h"

#include <fstream>

#include "engine/types/data_error.h"
#include "platform/fpskit/core/combat.h"
#include "platform/fpskit/player/fps_player.h"

namespace app::report {

namespace {
bool is_player(const fpskit::Damageable& d) { return dynamic_cast<const fpskit::FpsPlayer*>(&d); }
}  // namespace

std::string death_cause(const fpskit::Hit& hit) {
    // Tested before the zone, so a head hit with no shooter is still reported as a hit with no
    // shooter.
    if (!hit.shooter) return "a hit with no shooter";
    switch (hit.zone) {
        case fpskit::HitZone::Head: return "shot in the head";
        case fpskit::HitZone::Limb: return "shot in a limb";
        case fpskit::HitZone::Torso: break;
    }
    return "shot in the body";
}

PointRecorder::PointRecorder(engine::World& world, uint64_t seed)
    : world_(world), start_time_(world.time.unscaled_time) {
    result_.seed = seed;
    result_.points.reserve(1024);
    auto& fighters = world.service<fpskit::Combatants>();
    hurt_ = fighters.hurt.subscribe([this](fpskit::Damageable& d, const fpskit::Hit&) {
        if (is_player(d)) add(PointKind::player_hit, d);
    });
    fallen_ = fighters.fallen.subscribe([this](fpskit::Damageable& d, const fpskit::Hit& hit) {
        if (is_player(d)) {
            add(PointKind::player_died, d);
            // The first death's cause is kept if the player falls again.
            if (!result_.death_cause) result_.death_cause = death_cause(hit);
        } else if (d.side == fpskit::Side::Enemy) {
            add(PointKind::enemy_died, d);
        }
    });
}

PointRecorder::~PointRecorder() {
    auto& fighters = world_.service<fpskit::Combatants>();
    // The callbacks hold this object's address, so they must go before it does.
    fighters.hurt.unsubscribe(hurt_);
    fighters.fallen.unsubscribe(fallen_);
}

void PointRecorder::add(PointKind kind, const fpskit::Damageable& who) {
    engine::Vec3 at = who.transform().position();
    // A recorder made at 12.5 s stamps an event at 20 s with 7.5.
    result_.points.push_back({kind, at.x, at.y, at.z, world_.time.unscaled_time - start_time_});
}

void PointRecorder::finish(bool complete, double game_time, int kills, int squad_lost,
                           const std::string& path) {
    result_.complete = complete;
    result_.game_time = game_time;
    result_.kills = kills;
    result_.squad_lost = squad_lost;
    std::ofstream out(path, std::ios::trunc);
    out << to_json(result_).dump() << "\n";
    // Closing flushes the buffered text, so a write that fails this late still shows in the check
    // below.
    out.close();
    if (!out) throw engine::DataError("--points: cannot write " + path);
}

}  // namespace app::report
