#pragma once
// KitMenu: the kit's own in-game menu, Resume and Restart.
//
// The player's menu input (M, the gamepad's Back, the touch button "menu")
// opens `panel` and pauses the game (time scale 0; a running slow motion ends
// first); it does not open while something else has the game paused, while
// one of `blocking_panels` is shown (the level-complete and level-failed
// panels) or while the player is dead or restarting. While it is open, Up/Down (W/S, the D-pad)
// move the highlighted choice (its button's normal colour becomes
// `selected_color`), Return or the gamepad's A presses it, and the menu input
// again resumes. The buttons are wired in scene data to `resume` and `restart`.
//
// restart(): the report to the mission controller first (a restart counts as a
// death there); then the time scale goes back to 1, the panel closes and the
// player fades to black and reloads the scene.
//
// Scene data: {"type": "KitMenu", "fields": {"panel": "Canvas/KitMenu",
//   "player": "Player", "buttons": ["Canvas/KitMenu/Resume", "Canvas/KitMenu/Restart"],
//   "blocking_panels": ["Canvas/LevelComplete", "Canvas/LevelFailed"]}}
#include <vector>

#include "engine/core/math/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "platform/fpskit/player/fps_player.h"

namespace fpskit {

class KitMenu : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<FpsPlayer> player;
    // The choices in order: Resume, Restart.
    std::vector<engine::Ref<engine::Button>> buttons;
    engine::Color selected_color{1.0f, 0.85f, 0.3f, 1.0f};
    std::vector<engine::Ref<engine::SceneObject>> blocking_panels;

    void open();
    void resume();
    void restart();

    bool is_open() const { return open_; }
    int selected() const { return selected_; }

    void on_created() override;
    void on_frame() override;
    void on_disabled() override;

private:
    bool blocked() const;
    void choose(int index);
    void press();
    void highlight();
    void restore_colours();

    bool open_ = false;
    int selected_ = 0;
    float saved_scale_ = 1.0f;
    std::vector<engine::Color> normal_colours_;
};

}  // namespace fpskit
