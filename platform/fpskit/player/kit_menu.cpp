/*
 * Runs a two-choice pause menu around one flag, open_: while it is clear, on_frame() only checks
 * whether to open; while set, it moves the selection, presses it or resumes. open() saves the time
 * scale and the button colours before changing them, and resume() puts both back. Highlighting
 * overwrites the buttons' own normal colour, so each way of closing restores the colours.
 */
#include "platform/fpskit/player/kit_menu.h"

#include "engine/data/registry.h"
#include "platform/fpskit/core/kit_hooks.h"
#include "platform/fpskit/core/slow_motion.h"
#include "platform/input/input.h"

namespace fpskit {
ENGINE_TYPE(fpskit::KitMenu, "KitMenu") {
    t.field("panel", &fpskit::KitMenu::panel);
    t.field("player", &fpskit::KitMenu::player);
    t.field("buttons", &fpskit::KitMenu::buttons);
    t.field("selected_color", &fpskit::KitMenu::selected_color);
    t.field("blocking_panels", &fpskit::KitMenu::blocking_panels);
    t.operation("open", &fpskit::KitMenu::open);
    t.operation("resume", &fpskit::KitMenu::resume);
    t.operation("restart", &fpskit::KitMenu::restart);
}
}  // namespace fpskit

namespace fpskit {

using platform::input::Input;
using platform::input::Key;
using platform::input::PadButton;

namespace {
constexpr int choice_count = 2;  // Resume, Restart
}

void KitMenu::on_created() { normal_colours_.reserve(choice_count); }

void KitMenu::on_frame() {
    FpsPlayer* p = player.get();
    if (!open_) {
        if (p && p->alive() && !p->restarting() && world().time.time_scale > 0 && !blocked() &&
            p->input().current().menu)
            open();
        // Returning here keeps the menu input that opened the menu from closing it again in the
        // same frame.
        return;
    }
    const Input& in = Input::instance();
    const auto& pad = in.gamepad();
    bool up = in.key_down(Key::UpArrow) || in.key_down(Key::W) || pad.button_down(PadButton::DpadUp);
    bool down =
        in.key_down(Key::DownArrow) || in.key_down(Key::S) || pad.button_down(PadButton::DpadDown);
    if (up) choose(selected_ - 1);
    if (down) choose(selected_ + 1);
    if (in.key_down(Key::Return) || pad.button_down(PadButton::A)) {
        press();
        return;
    }
    if (p && p->input().current().menu) resume();
}

void KitMenu::on_disabled() {
    if (open_) {
        restore_colours();
        open_ = false;
    }
}

void KitMenu::open() {
    if (open_) return;
    // Stopped before the time scale is saved, or resume() would bring the slowed scale back.
    world().service<SlowMotion>().stop();
    open_ = true;
    saved_scale_ = world().time.time_scale;
    world().time.time_scale = 0;
    normal_colours_.clear();
    // An unset button still takes a slot, so the indices of both lists match.
    for (const auto& b : buttons) normal_colours_.push_back(b ? b->normal_color : engine::Color{});
    selected_ = 0;
    highlight();
    panel->set_active(true);
}

void KitMenu::resume() {
    if (!open_) return;
    open_ = false;
    restore_colours();
    // A saved scale of 0 would leave the game paused after closing, so it becomes 1.
    world().time.time_scale = saved_scale_ > 0 ? saved_scale_ : 1.0f;
    panel->set_active(false);
}

void KitMenu::restart() {
    kit_hooks().restart_chosen();
    // The player's fade runs on scaled time and would stand still at 0.
    world().time.time_scale = 1.0f;
    if (open_) {
        open_ = false;
        restore_colours();
    }
    if (engine::SceneObject* p = panel.get()) p->set_active(false);
    player->restart();
}

bool KitMenu::blocked() const {
    for (const auto& panel : blocking_panels)
        if (engine::SceneObject* o = panel.get(); o && o->active_in_hierarchy()) return true;
    return false;
}

void KitMenu::choose(int index) {
    // Wraps both ways: -1 gives (-1 + 2) % 2 = 1, so Up from Resume lands on Restart.
    selected_ = (index % choice_count + choice_count) % choice_count;
    highlight();
}

void KitMenu::press() {
    size_t i = size_t(selected_);
    // Clicking the button runs what the scene wired to it; the direct calls below serve a choice
    // without a button.
    if (i < buttons.size() && buttons[i]) {
        buttons[i]->click();
        return;
    }
    if (selected_ == 0) resume();
    else restart();
}

void KitMenu::highlight() {
    for (size_t i = 0; i < buttons.size() && i < normal_colours_.size(); ++i)
        if (engine::Button* b = buttons[i].get())
            b->normal_color = int(i) == selected_ ? selected_color : normal_colours_[i];
}

void KitMenu::restore_colours() {
    for (size_t i = 0; i < buttons.size() && i < normal_colours_.size(); ++i)
        if (engine::Button* b = buttons[i].get()) b->normal_color = normal_colours_[i];
}

}  // namespace fpskit
