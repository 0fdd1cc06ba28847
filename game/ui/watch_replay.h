#pragma once
// WatchReplay: the level-failed panel's Watch button, which shows the last
// seconds before the player's death again from the eyes of whoever killed him.
//
// The replay itself is kept outside the game: whoever runs the game (the
// executable) fills replay_hooks(). When the button comes into play (the panel
// opens after a death) it asks whether the death can be shown as it happened,
// and its label reads "Watch" or "Replay unavailable"; the button is
// interactable only in the first case. Pressed (a click, Return or the
// gamepad's A on the focused button), watch() starts the replay. With no hooks
// filled (a test, a tool) the replay is unavailable.
//
// Scene data: {"type": "WatchReplay", "fields": {"label": "Canvas/LevelFailed/Killed/Watch/Text"}}
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"
#include "engine/ui/label.h"

namespace game {

struct ReplayHooks {
    // Whether the last death of the world's level can be replayed truly.
    bool (*available)(engine::World& world) = nullptr;
    // Shows the replay (the panel comes back when it ends).
    void (*watch)(engine::World& world) = nullptr;
};
ReplayHooks& replay_hooks();

inline constexpr const char* watch_text = "Watch";
inline constexpr const char* replay_unavailable_text = "Replay unavailable";

class WatchReplay : public engine::Behaviour {
public:
    engine::Ref<engine::Label> label;

    void watch();
    void on_enabled() override;

private:
    bool available_ = false;
};

}  // namespace game
