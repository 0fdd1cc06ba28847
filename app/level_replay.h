#pragma once
// A level played again in a world of its own, from the moment it came in,
// with the input of its tape (level_tape.h): the kill-cam's re-simulation.
//
// The replay's world starts on the live world's clock as the level's first
// frame began, with the process as it was then (replay_process.h); the level's
// scene is asked for at that frame's scene stage, as it came in live, and each
// step plays one frame of the tape with its recorded delta. Its DeathWatch
// follows the level as the live one did, so the two deaths compare.
#include <memory>
#include <string>

#include "app/death_watch.h"
#include "app/input_record.h"
#include "app/replay_process.h"
#include "engine/scene/world.h"
#include "engine/settings/stored_settings.h"

namespace app {

// What a level's replay starts from, kept by the live side as the level came in.
struct LevelStart {
    ProcessMoment moment;
    engine::StoredSettings settings;  // a scratch copy of the store as the level came in
    std::string scene;
    std::string assets_dir;
};

class LevelReplay {
public:
    // A DataError when the tape does not read back (it should always).
    LevelReplay(const LevelStart& start, const std::string& tape);
    ~LevelReplay();
    LevelReplay(const LevelReplay&) = delete;
    LevelReplay& operator=(const LevelReplay&) = delete;

    // Plays the next frame of the tape; false (nothing stepped) when it is all played.
    bool step();
    // The delta of the next frame, false when none is left.
    bool next_delta(float& dt) const { return input_.next_delta(dt); }
    // Steps until the player has died (true) or the tape ends (false).
    bool play_to_death();

    engine::World& world() { return *world_; }
    const DeathWatch& watch() const { return *watch_; }
    ReplayProcess& process() { return process_; }

private:
    ReplayProcess process_;
    InputReplay input_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<DeathWatch> watch_;
};

}  // namespace app
