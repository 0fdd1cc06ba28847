/*
 * Asks the replay hooks on enabling whether a replay can be shown, and keeps the answer for the
 * label, the button and watch().
 */
#include "game/ui/watch_replay.h"

#include "engine/data/registry.h"
#include "engine/ui/button.h"

namespace game {
ENGINE_TYPE(game::WatchReplay, "WatchReplay") {
    t.field("label", &game::WatchReplay::label);
    t.operation("watch", &game::WatchReplay::watch);
}

ReplayHooks& replay_hooks() {
    static ReplayHooks hooks;
    return hooks;
}

void WatchReplay::on_enabled() {
    const ReplayHooks& hooks = replay_hooks();
    // Testing both pointers first avoids calling a null one, and lets watch() rely on available_
    // alone.
    available_ = hooks.available && hooks.watch && hooks.available(world());
    label.require().text = available_ ? watch_text : replay_unavailable_text;
    if (auto* button = get_component<engine::Button>()) button->interactable = available_;
}

void WatchReplay::watch() {
    if (!available_) return;
    replay_hooks().watch(world());
}

}  // namespace game
