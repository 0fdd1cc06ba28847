/*
 * Holds a list of canvas groups at a faint alpha until the first touch is seen, then raises them
 * to full once.
 */
#include "game/ui/touch_controls_fade.h"

#include "engine/data/registry.h"
#include "platform/input/input.h"

ENGINE_REGISTER(game::TouchControlsFade, "TouchControlsFade") {
    t.field("groups", &game::TouchControlsFade::groups);
    t.field("without_touch", &game::TouchControlsFade::without_touch);
}

namespace game {

// Enabling again after a touch goes straight to full strength, because touched_ is not reset.
void TouchControlsFade::on_enabled() { show(touched_ ? 1.0f : without_touch); }

void TouchControlsFade::on_frame() {
    if (touched_ || platform::input::Input::instance().touches().empty()) return;
    touched_ = true;
    show(1.0f);
}

void TouchControlsFade::show(float alpha) {
    for (const engine::Ref<engine::CanvasGroup>& g : groups)
        if (engine::CanvasGroup* c = g.get()) c->alpha = alpha;
}

}  // namespace game
