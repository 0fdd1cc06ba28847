#pragma once
// PointRecorder: the places of one run's deaths and of the hits the player
// takes, heard from the world's fighters (fpskit::Combatants' `hurt` and
// `fallen`) while it lives; at the end, with the run's figures, one RunResult
// written as JSON for the level report.
#include <string>

#include "app/report/run_result.h"
#include "engine/core/callback_list.h"
#include "engine/scene/world.h"

namespace fpskit {
class Damageable;
struct Hit;
}  // namespace fpskit

namespace app::report {

class PointRecorder {
public:
    // Times count from now (the world's unscaled time), as the autopilot's run does.
    PointRecorder(engine::World& world, uint64_t seed);
    ~PointRecorder();
    PointRecorder(const PointRecorder&) = delete;
    PointRecorder& operator=(const PointRecorder&) = delete;

    const RunResult& result() const { return result_; }
    // The run's end: its figures joined to the points, written to `path`.
    // Raises engine::DataError when the file cannot be written.
    void finish(bool complete, double game_time, int kills, int squad_lost, const std::string& path);

private:
    void add(PointKind kind, const fpskit::Damageable& who);

    engine::World& world_;
    double start_time_;
    RunResult result_;
    engine::CallbackList<fpskit::Damageable&, const fpskit::Hit&>::Id hurt_ = 0, fallen_ = 0;
};

// What a killing hit on the player is called in the report.
std::string death_cause(const fpskit::Hit& hit);

}  // namespace app::report
