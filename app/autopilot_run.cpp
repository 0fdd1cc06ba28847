/*
 * Plays one level to its end through touch and key input, or only watches it, and keeps the
 * figures for the report. Everything runs from the world's end hook: end_of_frame looks at the
 * current scene and hands the frame to menu_step or level_step, with level_setup first while
 * in_level_ is not set. The menu side is a small state machine held in menu_step_, touch_down_ and
 * next_tap_. The level side reads counters and panels before it lets the pilot act. Once outcome_
 * leaves playing, nothing more is done or counted.
 */
#include "app/autopilot_run.h"

#include "app/level_marks.h"

#include <algorithm>
#include <cstdio>

#include "engine/data/scenes.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/missions/level_handler.h"
#include "game/shell/progress.h"
#include "indicators/game_glue.h"
#include "platform/fpskit/core/combat.h"
#include "platform/fpskit/player/fps_player.h"
#include "platform/input/input.h"

namespace app {

using platform::input::Input;
using platform::input::Key;
using platform::input::TouchPhase;

namespace {

constexpr int touch_id = 0;
constexpr double tap_pause = 0.3;     // seconds between the menu's taps
constexpr double retap_after = 5.0;   // the menu still up this long: start over
constexpr double key_pause = 0.5;     // seconds between fly-over skip presses

// An empty ref counts as not active, so a panel or marker that was not found reads as hidden.
bool active(const engine::Ref<engine::SceneObject>& o) { return o && o->active_in_hierarchy(); }

}  // namespace

AutopilotRun::AutopilotRun(engine::World& world, int level, uint64_t seed, bool drive,
                           double time_limit, bool skip_fly_over)
    : world_(world), level_(level), drive_(drive), time_limit_(time_limit),
      skip_fly_over_(skip_fly_over), start_time_(world.time.unscaled_time), pilot_(seed),
      wall_start_(std::chrono::steady_clock::now()) {
    // Levels 1 to 4 sit behind one force button, later ones behind the other: level 5 gives
    // "Canvas/teammenu/TForces" and then "Canvas/mainmenu2/Level5".
    bool first_force = level <= 4;
    menu_steps_ = {first_force ? "Canvas/teammenu/CTForces" : "Canvas/teammenu/TForces",
                   std::string(first_force ? "Canvas/mainmenu/Level" : "Canvas/mainmenu2/Level") +
                       std::to_string(level)};
    // The reserved sizes are also the limits: level_step stops adding to goals_ and squad_ at
    // their capacity, so neither list reallocates during play.
    goals_.reserve(32);
    squad_.reserve(16);
    // The callback holds this, so the destructor must unsubscribe it before the object goes.
    hook_ = world.end_hooks.subscribe([this] { end_of_frame(); });
}

AutopilotRun::~AutopilotRun() { world_.end_hooks.unsubscribe(hook_); }

void AutopilotRun::end_of_frame() {
    if (finished()) return;
    double now = world_.time.unscaled_time - start_time_;
    game_seconds_ = now;
    wall_seconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
    if (engine::scenes(world_).scene_name() == game::scenes::gameplay) {
        if (!in_level_) level_setup();
        level_step(now);
    } else {
        in_level_ = false;
        if (drive_) menu_step(now);
    }
    // Checked after the step, so a level completed in the very frame that passes the limit still
    // counts as complete.
    if (!finished() && now > time_limit_) outcome_ = Outcome::failed;
}

// --- the menu ----------------------------------------------------------------

void AutopilotRun::tap(engine::SceneObject& button) {
    auto* rt = button.get_component<engine::RectTransform>();
    // With no rectangle there is no centre to touch; touch_down_ stays false and the step does not
    // advance.
    if (!rt) return;
    touch_at_ = rt->world_center();
    Input::instance().touch_event(touch_id, TouchPhase::Began, touch_at_);
    touch_down_ = true;
}

void AutopilotRun::menu_step(double now) {
    if (engine::scenes(world_).scene_name() != game::scenes::menu) return;  // loading
    Input& in = Input::instance();
    // Comes before the pause check, so the finger is down for one frame whatever next_tap_ says.
    // The step advances here, on the lift, not when the finger goes down.
    if (touch_down_) {  // lift the finger a frame after it went down
        in.touch_event(touch_id, TouchPhase::Ended, touch_at_);
        touch_down_ = false;
        ++menu_step_;
        next_tap_ = now + tap_pause;
        return;
    }
    if (now < next_tap_) return;
    if (menu_step_ >= menu_steps_.size()) {  // all tapped and still here: again
        menu_step_ = 0;
        return;
    }
    engine::SceneObject* button = world_.find_path(menu_steps_[menu_step_]);
    // A button that is not up yet, or not interactable, leaves the step as it is, and the next
    // frame looks again.
    if (!button || !button->active_in_hierarchy()) return;
    auto* b = button->get_component<engine::Button>();
    if (b && !b->interactable) return;
    tap(*button);
    if (menu_step_ + 1 == menu_steps_.size()) next_tap_ = now + retap_after;
}

// --- the level ---------------------------------------------------------------

void AutopilotRun::level_setup() {
    in_level_ = true;
    level_root_ = world_.find_path("Levels/Level" + std::to_string(level_));
    crosshair_ = world_.find_path("Canvas/UIconvas/Crosshair");
    complete_panel_ = world_.find_path("Canvas/LevelComplete");
    failed_panel_ = world_.find_path("Canvas/LevelFailed");
    markers_.clear();
    squad_.clear();
    // -1 means not read yet: level_step fills it from the handler the first time it finds one. The
    // zero below makes the squad check due at once.
    friends_at_start_ = -1;
    next_squad_check_ = 0;
    // Without a level root there are no markers and no handler, but the panels found above can
    // still end the run.
    if (!level_root_) return;
    each_below(*level_root_, [&](engine::SceneObject& o) {
        if (is_marker(o)) markers_.push_back({&o, o.get_component<game::pointindicator>() != nullptr});
    });
    // The ones the indicator points at first, each group in scene order.
    std::stable_partition(markers_.begin(), markers_.end(), [](const Marker& m) { return m.indicated; });
}

void AutopilotRun::level_step(double now) {
    auto* handler = level_root_ ? level_root_->get_component<game::LevelHandler>() : nullptr;
    if (handler) {
        kills_ = handler->totalkilled;
        if (friends_at_start_ < 0) friends_at_start_ = handler->totalFriends;
    }
    // Squad members fallen: the mission controller counts every friendly death
    // it is told of; the squad as seen beside the player (checked twice a
    // second) covers fighters no one reports. The starting squad leaving the
    // level (the controller sends it away) is no loss.
    if (now >= next_squad_check_) {
        next_squad_check_ = now + 0.5;
        for (fpskit::Damageable* d : world_.service<fpskit::Combatants>().all()) {
            // The player is no squad member, and a fighter already dead when first seen is not
            // added, so it does not count as lost.
            if (d->side != fpskit::Side::Friendly || !d->alive() || dynamic_cast<fpskit::FpsPlayer*>(d))
                continue;
            bool known = false;
            for (const auto& s : squad_) known |= s.get() == d;
            if (!known && squad_.size() < squad_.capacity()) squad_.push_back(d);
        }
    }
    int seen_dead = 0;
    for (const auto& s : squad_)
        if (!s || !s->alive()) ++seen_dead;
    // Stays 0 until the starting count is known. With 6 friends at the start and 4 now, 2 are
    // reported.
    int reported = handler && friends_at_start_ >= 0 ? friends_at_start_ - handler->totalFriends : 0;
    // The same death can show up in both counts, so the larger is taken, not the sum: 2 seen dead
    // and 3 reported give 3.
    squad_lost_ = std::max(seen_dead, reported);
    // Looked at before the failed panel, so complete wins if both are up. Either return also keeps
    // the pilot from acting in the final frame.
    if (active(complete_panel_)) {
        outcome_ = Outcome::complete;
        return;
    }
    if (active(failed_panel_)) {
        outcome_ = Outcome::failed;
        return;
    }
    if (!drive_) return;
    if (skip_fly_over_ && crosshair_ && !crosshair_->active_in_hierarchy() && now >= next_key_) {
        // The fly-over (or the briefing) holds the view: any key skips it.
        Input::instance().key_event(Key::Space, true);
        // The release goes out together with the press, so Space is not left held for the pilot's
        // frames.
        Input::instance().key_event(Key::Space, false, true);
        next_key_ = now + key_pause;
    }
    // Rebuilt each frame because markers show and hide as the level goes on. The pilot is driven
    // even when the list is empty.
    goals_.clear();
    for (const Marker& m : markers_)
        if (active(m.object) && goals_.size() < goals_.capacity())
            goals_.push_back(m.object->transform().position());
    pilot_.drive(world_, goals_);
}

std::string AutopilotRun::report() const {
    char buf[192];
    // Guards the division for a run that has not seen a frame yet. 120 game seconds in 4 wall
    // seconds give 30x.
    double ratio = wall_seconds_ > 0 ? game_seconds_ / wall_seconds_ : 0;
    std::snprintf(buf, sizeof buf, "level %d: %s, %.1f s game time, %d kills, %d squad lost, %.2f s wall, %.0fx",
                  level_, complete() ? "complete" : "failed", game_seconds_, kills_, squad_lost_,
                  wall_seconds_, ratio);
    return buf;
}

}  // namespace app
