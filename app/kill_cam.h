#pragma once
// The kill-cam: how the player died, shown again.
//
// While a level plays its input goes on a tape from the level's first frame
// (level_tape.h), and the process as that frame began is kept (LevelStart).
// When the player dies, the level-failed panel's Watch button (WatchReplay)
// asks first whether the death can be shown as it happened: the level is
// played again in a world of its own (level_replay.h) up to the death, which
// must come at the same frame, by the same fighter, with the same world hash
// as it did live. Only then does the button read "Watch"; otherwise it reads
// "Replay unavailable" (the tape was broken off, another tap had the input, or
// the replay went another way).
//
// Watched, the level is played again from its start to `lead_seconds` before
// the death, and those seconds are shown: from over the shoulder of the
// soldier that fired the killing shot (from the player's own eyes when none
// did), the last `slow_seconds` at a quarter speed, then the killing shot's
// tracer held for a moment, and the panel comes back. Any key, button or
// touch skips it. In the window the replay's frames are drawn in place of the
// live world's (app/window_frontend.h: ShownWorld); headless it plays through
// at once.
//
// The live side is a service of the runner's world, made by the runner
// (KillCam::attach); console: `killcam [watch]`.
#include <memory>
#include <optional>
#include <string>

#include "app/death_watch.h"
#include "app/level_replay.h"
#include "app/level_tape.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "platform/input/input.h"

namespace app {

class KillCam final : public engine::WorldService, public platform::input::Input::Tap {
public:
    static constexpr double lead_seconds = 8.0;
    static constexpr double slow_seconds = 1.0;
    static constexpr float slow_speed = 0.25f;
    static constexpr double hold_seconds = 1.5;  // real seconds the last shot is held

    explicit KillCam(engine::World& world);
    ~KillCam() override;

    // The runner's world records its levels; `paced`: the window's own loop
    // (a player's run in the window) plays the kill-cam in real time, else it
    // plays through at once when Watch is pressed.
    static KillCam& attach(engine::World& world, bool paced);
    bool paced() const { return paced_; }
    // The world's kill-cam when the runner attached one.
    static KillCam* of(engine::World& world);

    const LevelTape& tape() const { return tape_; }
    const DeathWatch& watch() const { return watch_; }

    struct Verdict {
        bool matches = false;
        std::string why;            // when it does not
        std::optional<Death> replayed;
    };
    // Whether the last death can be shown as it happened (replays the level once per death).
    const Verdict& verify();
    // Starts showing the last death; false (with why) when it cannot be shown.
    bool start_watching(std::string& why);
    bool watching() const;
    // Plays the show at once, `frame_time` real seconds a frame, for `seconds`
    // (to its end when 0, which ends it); the replay's frames played so far.
    int play_through(double seconds, float frame_time);

    // Input::Tap
    void before_latch(platform::input::Input& in) override;
    void latched(const std::vector<platform::input::Input::Event>& applied) override;

private:
    struct Show;
    void scene_stage();
    void end_stage();
    bool show_frame(float real_dt, bool live_input);
    void end_show();
    void place_view();
    void place_figure();
    void place_tracer();
    const engine::Camera* view_camera() const;
    std::string caption() const;

    engine::World& world_;
    bool paced_ = false;
    DeathWatch watch_;
    LevelTape tape_;
    ProcessMoment moment_;
    std::string line_;
    bool latched_ = false;  // this frame's line is in line_
    std::unique_ptr<LevelStart> start_;
    uint64_t verified_load_ = 0;  // the level load the verdict is for (0: none)
    int64_t verified_frame_ = 0;
    Verdict verdict_;
    std::unique_ptr<Show> show_;
    engine::CallbackList<>::Id scene_hook_ = 0, end_hook_ = 0;
};

}  // namespace app
