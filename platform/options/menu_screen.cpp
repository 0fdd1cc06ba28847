/*
 * Keeps the menus that are up on a stack and lets one of them at a time answer the keyboard and
 * gamepad. A screen joins the stack when enabled and leaves it when disabled; its per-frame call
 * goes to screen_frame, which repairs the focus, turns away a screen that is not the top one, then
 * reads the input. The focus is one index shared by the whole stack and counts only together with
 * the screen it was set for. The frame of the last action is shared too, so a press handled by one
 * screen is spent for the others.
 */
#include "platform/options/menu_screen.h"

#include <algorithm>

#include "engine/data/registry.h"
#include "engine/render/application.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "platform/input/input.h"
#include "platform/options/bindings.h"
#include "platform/options/option_control.h"

namespace platform::options {
ENGINE_TYPE(platform::options::MenuScreen, "MenuScreen") {
    using S = platform::options::MenuScreen;
    t.field("items", &S::items);
    t.field("on_back", &S::on_back);
    t.field("root", &S::root);
    t.operation("show", &S::show);
    t.operation("hide", &S::hide);
    t.operation("back", &S::back);
    t.operation("quit", &S::quit);
}
}  // namespace platform::options

namespace platform::options {

using input::Input;

void MenuScreen::show() { object().set_active(true); }
void MenuScreen::hide() { object().set_active(false); }
void MenuScreen::back() { on_back.fire(); }
void MenuScreen::quit() { engine::Application::instance().quit(); }

void MenuScreen::on_enabled() { world().service<MenuStack>().add(*this); }
void MenuScreen::on_disabled() { world().service<MenuStack>().remove(*this); }
void MenuScreen::on_frame() { world().service<MenuStack>().screen_frame(*this); }

// --- the stack -----------------------------------------------------------------

void MenuStack::add(MenuScreen& s) {
    // Removing first keeps a screen from being listed twice and moves one added again to the end,
    // which is the top.
    remove(s);
    screens_.emplace_back(&s);
}

void MenuStack::remove(MenuScreen& s) {
    // Entries whose screen no longer exists go too, so dead references do not pile up.
    std::erase_if(screens_, [&](const engine::Ref<MenuScreen>& r) { return !r || r.get() == &s; });
}

MenuScreen* MenuStack::top() const {
    // Newest first, passing over roots: a root is found only by the second loop, even if it was
    // enabled last.
    for (auto it = screens_.rbegin(); it != screens_.rend(); ++it)
        if (MenuScreen* s = it->get(); s && !s->root) return s;
    for (auto it = screens_.rbegin(); it != screens_.rend(); ++it)
        if (MenuScreen* s = it->get()) return s;
    return nullptr;
}

bool MenuStack::can_focus(engine::SceneObject* o) const {
    if (!o || !o->active_in_hierarchy()) return false;
    // A button decides alone: if it is not interactable, the item is refused even when it also has
    // a slider or an option row.
    if (engine::Button* b = o->get_component<engine::Button>()) return b->is_interactable();
    if (engine::Slider* sl = o->get_component<engine::Slider>()) return sl->is_interactable();
    return o->get_component<OptionControl>() != nullptr;
}

engine::SceneObject* MenuStack::focused() const {
    MenuScreen* s = top();
    // After the top screen changes, the index still belongs to the old one until settle_focus
    // runs, so it must not be used on the new items.
    if (!s || s != focus_screen_.get() || focus_ < 0 || size_t(focus_) >= s->items.size())
        return nullptr;
    engine::SceneObject* o = s->items[size_t(focus_)].get();
    return can_focus(o) ? o : nullptr;
}

// A new top screen, or a focused item that went away: the first item that can
// take the focus (or the next one after it).
void MenuStack::settle_focus() {
    MenuScreen* s = top();
    if (!s) return;
    if (s != focus_screen_.get()) {
        focus_screen_ = s;
        // With -1 the search starts at item 0 instead of after the old screen's index.
        focus_ = -1;
        move_focus(1);
        return;
    }
    if (focus_ < 0 || size_t(focus_) >= s->items.size() || !can_focus(s->items[size_t(focus_)].get()))
        move_focus(1);
}

void MenuStack::move_focus(int step) {
    MenuScreen* s = top();
    if (!s || s->items.empty()) {
        focus_ = -1;
        return;
    }
    focus_screen_ = s;
    int n = int(s->items.size());
    // Without a focus the start is chosen so that +1 tries item 0 first and -1 tries the last
    // item.
    int at = focus_ < 0 ? (step > 0 ? -1 : 0) : focus_;
    for (int k = 0; k < n; ++k) {
        // The remainder of a negative number is negative, hence the added n: with 3 items, 0 - 1
        // gives -1, then 2. The n-th try is the starting item itself, so a lone usable item keeps
        // the focus.
        at = ((at + step) % n + n) % n;
        if (can_focus(s->items[size_t(at)].get())) {
            focus_ = at;
            return;
        }
    }
    focus_ = -1;
}

void MenuStack::focus(engine::SceneObject& item) {
    MenuScreen* s = top();
    if (!s) return;
    for (size_t i = 0; i < s->items.size(); ++i)
        if (s->items[i].get() == &item && can_focus(&item)) {
            focus_screen_ = s;
            focus_ = int(i);
        }
}

void MenuStack::focus_within(engine::SceneObject& ancestor) {
    MenuScreen* s = top();
    if (!s) return;
    for (size_t i = 0; i < s->items.size(); ++i) {
        engine::SceneObject* o = s->items[i].get();
        if (!can_focus(o)) continue;
        // The walk starts at the item's own transform, so an item also counts as being under
        // itself.
        for (engine::Transform* p = &o->transform(); p; p = p->parent())
            if (&p->object() == &ancestor) {
                focus_screen_ = s;
                focus_ = int(i);
                return;
            }
    }
}

void MenuStack::adjust(int direction) {
    engine::SceneObject* o = focused();
    if (!o) return;
    // The option row goes first: a row with both would otherwise move by a tenth of the slider's
    // range, not by the option's own step.
    if (OptionControl* c = o->get_component<OptionControl>()) {
        c->adjust(direction);
    } else if (engine::Slider* sl = o->get_component<engine::Slider>()) {
        float step = sl->whole_numbers ? 1.0f : (sl->max_value - sl->min_value) / 10;
        sl->set_value(sl->value + float(direction) * step);
    }
}

void MenuStack::press() {
    if (engine::SceneObject* o = focused())
        if (engine::Button* b = o->get_component<engine::Button>()) b->click();
}

void MenuStack::screen_frame(MenuScreen& s) {
    settle_focus();
    // The focus is settled before this test, so it stays valid even while a key capture holds the
    // menus still.
    if (&s != top() || capturing) return;
    int64_t frame = world_.time.frame_count;
    if (acted_frame_ == frame) return;  // a press acts once
    const Input& in = Input::instance();
    const auto& pad = in.gamepad();
    using input::PadButton;
    bool start = pad.button_down(PadButton::Start) || pad_pressed(Action::Pause);
    bool escape = in.key_down(Key::Escape) || in.key_down(key_of(Action::Pause));
    if (s.root) {
        if ((escape || start) && world_.time.time_scale > 0) {
            // Marked before back() runs, because that may enable another screen whose own frame
            // call comes later in this same frame.
            acted_frame_ = frame;
            s.back();
        }
        return;
    }
    bool shift = in.key(Key::LeftShift) || in.key(Key::RightShift);
    int step = 0;
    if (in.key_down(Key::DownArrow) || pad.button_down(PadButton::DpadDown) ||
        (in.key_down(Key::Tab) && !shift))
        step = 1;
    if (in.key_down(Key::UpArrow) || pad.button_down(PadButton::DpadUp) ||
        (in.key_down(Key::Tab) && shift))
        step = -1;
    int side = 0;
    if (in.key_down(Key::RightArrow) || pad.button_down(PadButton::DpadRight)) side = 1;
    if (in.key_down(Key::LeftArrow) || pad.button_down(PadButton::DpadLeft)) side = -1;
    bool enter = in.key_down(Key::Return) || pad.button_down(PadButton::A);
    bool back = escape || start || pad.button_down(PadButton::B);
    if (!(step || side || enter || back)) return;
    acted_frame_ = frame;
    // The focus moves first, so an adjust or a click in the same frame lands on the newly focused
    // item.
    if (step) move_focus(step);
    if (side) adjust(side);
    // Confirming wins when both are pressed in one frame; the step back is then dropped.
    if (enter) press();
    else if (back) s.back();
}

}  // namespace platform::options
