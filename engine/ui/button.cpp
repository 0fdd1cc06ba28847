/*
 * Turns the pointer flags and the interactable checks into one state, and that state into a tint
 * on the target image. is_interactable() gates click() and also comes first in state(), so a
 * button that refuses clicks shows the disabled colour. The button is registered with the
 * Interface service from on_enabled() until on_disabled().
 */
#include "engine/ui/button.h"

#include "engine/data/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/interface.h"

namespace engine {

ENGINE_TYPE(Button, "Button") {
    t.field("interactable", &Button::interactable);
    t.field("on_click", &Button::on_click);
    t.field("target_graphic", &Button::target_graphic);
    t.field("normal_color", &Button::normal_color);
    t.field("highlighted_color", &Button::highlighted_color);
    t.field("pressed_color", &Button::pressed_color);
    t.field("disabled_color", &Button::disabled_color);
    t.operation("click", &Button::click);
    t.operation("set_interactable", &Button::set_interactable);
}

void Button::click() {
    if (!is_interactable()) return;
    on_click.fire();
}

bool Button::is_interactable() const {
    return interactable && CanvasGroup::effective_interactable(object());
}

Button::State Button::state() const {
    if (!is_interactable()) return State::disabled;
    // Both flags are needed: when the pointer slides off while held_ is still true, the state
    // falls back to normal.
    if (held_ && hovered_) return State::pressed;
    if (hovered_) return State::highlighted;
    return State::normal;
}

Color Button::state_color() const {
    switch (state()) {
        case State::disabled:
            return disabled_color;
        case State::pressed:
            return pressed_color;
        case State::highlighted:
            return highlighted_color;
        case State::normal:
            break;
    }
    return normal_color;
}

void Button::apply_state() {
    if (Image* image = target_graphic.get()) image->state_tint = state_color();
}

void Button::on_created() {
    if (!target_graphic.assigned()) target_graphic = get_component<Image>();
}

void Button::on_enabled() {
    world().service<Interface>().add_button(*this);
}

void Button::on_disabled() {
    // Cleared so that a button disabled in the middle of a press does not come back highlighted or
    // pressed when enabled again.
    hovered_ = held_ = false;
    if (Image* image = target_graphic.get()) image->state_tint = Color::white();
    world().service<Interface>().remove_button(*this);
}

}  // namespace engine
