#pragma once
// AutopilotRun: one level played from the menu, as a player would, by the
// shooter kit's Pilot (platform/fpskit/autopilot/pilot.h) — or, for a replay,
// only watched.
//
// At the end of every frame (a world end hook) it looks at the screen and acts
// for the next frame:
//   menu       taps the force button and then the level's button (touches at
//              their centres, through the platform input), once each is up;
//              taps again when the menu is still there a while later
//   level      presses a key while the fly-over hides the crosshair (any key
//              skips it; not when watched); gives the pilot the level's objective points that are
//              showing (marker beacons, those the objective indicator points at
//              first)
//   the end    the level-complete panel (complete), the level-failed panel
//              (failed), or the game-time limit (failed)
// A watching run does none of the acting and reports the same way.
//
// Its clock starts with it, so runs can follow one another in one world.
// The report line: "level N: complete|failed, G s game time, K kills, S squad
// lost, W s wall, R x" (game seconds since the run began, the level's kill
// counter, squad members fallen (the controller's count of friendly deaths, or
// the squad members seen dead, whichever is more), wall seconds, their ratio).
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/world.h"
#include "platform/fpskit/autopilot/pilot.h"

namespace fpskit {
class Damageable;
}

namespace app {

class AutopilotRun {
public:
    // `drive` false: watch only (a replay brings the input). `skip_fly_over`
    // false: the fly-over plays to its end (a run watched in the window).
    AutopilotRun(engine::World& world, int level, uint64_t seed, bool drive, double time_limit,
                 bool skip_fly_over = true);
    ~AutopilotRun();
    AutopilotRun(const AutopilotRun&) = delete;
    AutopilotRun& operator=(const AutopilotRun&) = delete;

    bool finished() const { return outcome_ != Outcome::playing; }
    bool complete() const { return outcome_ == Outcome::complete; }
    std::string report() const;
    double game_seconds() const { return game_seconds_; }
    double wall_seconds() const { return wall_seconds_; }
    int kills() const { return kills_; }
    int squad_lost() const { return squad_lost_; }
    // Ends a watching run early (the replay ran out of frames).
    void stop() { if (outcome_ == Outcome::playing) outcome_ = Outcome::failed; }

private:
    enum class Outcome { playing, complete, failed };
    void end_of_frame();
    void menu_step(double now);
    void level_setup();
    void level_step(double now);
    void tap(engine::SceneObject& button);

    engine::World& world_;
    int level_;
    bool drive_;
    double time_limit_;
    bool skip_fly_over_;
    double start_time_;  // the world's unscaled time when the run began
    fpskit::Pilot pilot_;
    engine::CallbackList<>::Id hook_ = 0;
    std::chrono::steady_clock::time_point wall_start_;
    double wall_seconds_ = 0;
    double game_seconds_ = 0;
    Outcome outcome_ = Outcome::playing;

    // The menu.
    std::vector<std::string> menu_steps_;
    size_t menu_step_ = 0;
    bool touch_down_ = false;
    engine::Vec2 touch_at_{};
    double next_tap_ = 0;

    // The level.
    bool in_level_ = false;
    engine::Ref<engine::SceneObject> level_root_, crosshair_, complete_panel_, failed_panel_;
    struct Marker {
        engine::Ref<engine::SceneObject> object;
        bool indicated = false;  // the objective indicator points at it
    };
    std::vector<Marker> markers_;
    std::vector<engine::Ref<fpskit::Damageable>> squad_;
    std::vector<engine::Vec3> goals_;
    double next_key_ = 0;
    int kills_ = 0, squad_lost_ = 0;
    int friends_at_start_ = -1;  // the controller's friend count when the level began
    double next_squad_check_ = 0;
};

}  // namespace app
