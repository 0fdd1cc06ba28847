/*
 * Sets canvas groups fully opaque or fully transparent by whether touch is the input in use,
 * polling each frame.
 */
#include "game/ui/touch_controls_shown.h"

#include "engine/data/registry.h"
#include "platform/input/input.h"

namespace game {
ENGINE_TYPE(game::TouchControlsShown, "TouchControlsShown") {
    t.field("groups", &game::TouchControlsShown::groups);
}
}  // namespace game

namespace game {

// Applies the state without comparing: shown_ starts false, so on_frame alone would leave the
// groups' alpha untouched until the first touch.
void TouchControlsShown::on_enabled() { show(platform::input::Input::instance().touch_in_use()); }

void TouchControlsShown::on_frame() {
    bool touch = platform::input::Input::instance().touch_in_use();
    if (touch != shown_) show(touch);
}

void TouchControlsShown::show(bool on) {
    shown_ = on;
    for (const engine::Ref<engine::CanvasGroup>& g : groups)
        if (engine::CanvasGroup* c = g.get()) c->alpha = on ? 1.0f : 0.0f;
}

}  // namespace game
