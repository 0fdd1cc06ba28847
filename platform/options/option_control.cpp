/*
 * Connects the rows of the options screen to the stored options, key bindings and mutes. Rows
 * poll: their per-frame calls read the current value and rewrite the label when it differs from
 * what is shown, so a change made elsewhere appears without any notification. Changes from a row
 * go the other way, into the store first and then through show(). A binding row that waits for a
 * key also holds the world's MenuStack still through its capturing flag, which has to be released
 * again however the wait ends.
 */
#include "platform/options/option_control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/fault.h"
#include "engine/data/registry.h"
#include "engine/render/application.h"
#include "engine/scene/world.h"
#include "platform/input/input.h"
#include "platform/options/bindings.h"
#include "platform/options/menu_screen.h"
#include "platform/options/options.h"
#include "platform/sound/sound_manager.h"

namespace platform::options {
// Scene data refers to these strings, so renaming one here means changing the scenes that use it.
ENGINE_TYPE(platform::options::OptionControl, "OptionControl") {
    using C = platform::options::OptionControl;
    t.field("option", &C::option);
    t.field("title_label", &C::title_label);
    t.field("value_label", &C::value_label);
    t.field("slider", &C::slider);
    t.operation("next", &C::next);
    t.operation("previous", &C::previous);
    t.operation("set_value", &C::set_value);
}
}  // namespace platform::options

namespace platform::options {
ENGINE_TYPE(platform::options::BindingControl, "BindingControl") {
    using C = platform::options::BindingControl;
    t.field("action", &C::action);
    t.field("title_label", &C::title_label);
    t.field("value_label", &C::value_label);
    t.field("status", &C::status);
    t.operation("listen", &C::listen);
}
}  // namespace platform::options

namespace platform::options {
ENGINE_TYPE(platform::options::OptionTabs, "OptionTabs") {
    using C = platform::options::OptionTabs;
    t.field("sections", &C::sections);
    t.field("tabs", &C::tabs);
    t.field("selected_color", &C::selected_color);
    t.field("tab_color", &C::tab_color);
    t.operation("select", &C::select);
}
}  // namespace platform::options

namespace platform::options {
ENGINE_TYPE(platform::options::MuteState, "MuteState") {
    using C = platform::options::MuteState;
    t.field("music", &C::music);
    t.field("prefix", &C::prefix);
    t.field("label", &C::label);
}
}  // namespace platform::options

namespace platform::options {
ENGINE_TYPE(platform::options::BindingsReset, "BindingsReset") {
    t.field("status", &platform::options::BindingsReset::status);
    t.operation("reset", &platform::options::BindingsReset::reset);
}
}  // namespace platform::options

namespace platform::options {

using input::Input;

namespace {
// Numbers have their own formatting; other values use the option's text with a capital first
// letter, so "hard" is shown as "Hard".
std::string shown_text(Id id) {
    if (option(id).kind == Kind::Number) return shown_number(id);
    std::string t = text(id);
    // The quality in use beside the choice, when the window picked another ("auto").
    int in_use = engine::Application::instance().render_quality();
    if (id == Id::Quality && in_use >= 0 && in_use != choice(id))
        t += " (" + std::string(quality_name(in_use)) + ")";
    // The cast matters: passing a negative char to isalpha or toupper is undefined.
    if (!t.empty() && std::isalpha(static_cast<unsigned char>(t[0])))
        t[0] = char(std::toupper(static_cast<unsigned char>(t[0])));
    return t;
}
}  // namespace

// --- OptionControl -----------------------------------------------------------------

void OptionControl::on_created() {
    const Option* o = platform::options::find(option);
    // A misspelt option name in the scene is a fault, not an empty row; the next line dereferences
    // o and relies on that.
    if (!o) engine::fault("no option \"" + option + "\"");
    id_ = int(o->id);
    if (engine::Label* t = title_label.get()) t->text = std::string(o->title);
    if (engine::Slider* s = slider.get()) {
        s->min_value = o->min;
        s->max_value = o->max;
        // Flags and choices are stored as whole numbers (0 or 1, or an index), so the slider may
        // not stop between them.
        s->whole_numbers = o->kind != Kind::Number;
    }
}

void OptionControl::on_enabled() {
    // Forces one full redraw, since the label may be out of date after the time spent disabled.
    shown_once_ = false;
    show();
}

void OptionControl::on_frame() { show(); }

void OptionControl::show() {
    if (id_ < 0) return;
    float v = number(Id(id_));
    int in_use = engine::Application::instance().render_quality();
    // The quality in use is compared as well, because it can change while the option stays the
    // same and it is part of the shown text.
    if (shown_once_ && v == shown_ && in_use == shown_in_use_) return;
    shown_once_ = true;
    shown_ = v;
    shown_in_use_ = in_use;
    if (engine::Label* l = value_label.get()) l->text = shown_text(Id(id_));
    // Without notifying, or a slider wired to set_value would write the value back, rounded, each
    // time it is merely displayed.
    if (engine::Slider* s = slider.get()) s->set_value_without_notify(v);
}

void OptionControl::adjust(int direction) {
    if (id_ < 0) return;
    // The qualified name is needed: inside this class, plain option is the string member.
    const Option& o = platform::options::option(Id(id_));
    float v = number(o.id);
    if (o.kind == Kind::Flag) {
        // A flag has two states, so either direction flips it.
        v = v != 0 ? 0.0f : 1.0f;
    } else if (o.kind == Kind::Choice) {
        int n = int(o.choices.size());
        // Wraps at both ends: with 3 choices, stepping back from 0 gives -1, then 2.
        v = float(((int(v) + direction) % n + n) % n);
    } else {
        // Lands on a multiple of the step even from a dragged value: with a step of 0.05, going up
        // from 0.12 gives 0.17 / 0.05 = 3.4, rounded to 3, so 0.15.
        v = std::round((v + float(direction) * o.step) / o.step) * o.step;
    }
    set(o.id, v);
    show();
}

void OptionControl::set_value(float value) {
    if (id_ < 0) return;
    const Option& o = platform::options::option(Id(id_));
    // A drag stores the number as the row shows it (whole degrees, hundredths).
    if (o.kind == Kind::Number) {
        // With 2 decimals the scale is 100: 0.1534 becomes 15.34, then 15, then 0.15.
        float scale = std::pow(10.0f, float(shown_decimals(o)));
        value = std::round(value * scale) / scale;
    }
    set(o.id, value);
    show();
}

// --- BindingControl ----------------------------------------------------------------

void BindingControl::on_created() {
    auto a = find_action(action);
    if (!a) engine::fault("no action \"" + action + "\"");
    action_ = int(*a);
    if (engine::Label* t = title_label.get()) t->text = std::string(action_info(*a).title);
}

void BindingControl::on_enabled() { show(); }

// A row hidden while it waits must end the wait, or capturing would stay set and no menu would
// answer.
void BindingControl::on_disabled() { stop(); }

void BindingControl::show() {
    if (action_ < 0) return;
    engine::Label* l = value_label.get();
    if (!l) return;
    if (listening_) {
        l->text = "Press a key...";
        return;
    }
    // Built anew on each call, so a row whose key was swapped away by another row corrects itself
    // on its next frame.
    std::string t(input::key_name(key_of(Action(action_))));
    if (auto b = pad_of(Action(action_))) {
        t += "  /  ";
        t += input::pad_button_name(*b);
    }
    if (l->text != t) l->text = t;
}

void BindingControl::listen() {
    if (action_ < 0) return;
    listening_ = true;
    // Remembered so that on_frame can ignore the key or button that started the wait.
    listen_frame_ = world().time.frame_count;
    auto& menus = world().service<MenuStack>();
    menus.capturing = true;
    menus.focus(object());  // the outline marks the row that waits (a click put no focus there)
    if (engine::Label* s = status.get()) s->text = "";
    show();
}

void BindingControl::stop() {
    // The capturing flag is shared by the rows; a row that is not waiting must not clear it for
    // one that is.
    if (!listening_) return;
    listening_ = false;
    world().service<MenuStack>().capturing = false;
    show();
}

void BindingControl::on_frame() {
    if (!listening_) {
        show();
        return;
    }
    // The press that began the wait does not count.
    if (world().time.frame_count == listen_frame_) return;
    const Input& in = Input::instance();
    // Tested before the search below, so Escape cancels and can't be bound from this row.
    if (in.key_down(Key::Escape)) {
        stop();
        return;
    }
    Action a = Action(action_);
    std::optional<Action> swapped;
    bool bound = false;
    // The first key found in numeric order wins, and the gamepad is searched only when no key went
    // down; one wait makes one binding.
    for (int k = 0; k < input::key_count && !bound; ++k)
        if (in.key_down(Key(k))) {
            swapped = bind_key(a, Key(k));
            bound = true;
        }
    const auto& pad = in.gamepad();
    for (int b = 0; b < input::pad_button_count && !bound; ++b)
        if (pad.button_down(PadButton(b))) {
            swapped = bind_pad(a, PadButton(b));
            bound = true;
        }
    if (!bound) return;
    if (engine::Label* s = status.get())
        s->text = swapped ? "Swapped with " + std::string(action_info(*swapped).title) : "";
    stop();
}

// --- OptionTabs and MuteState ----------------------------------------------------

void OptionTabs::select(int index) {
    // The section has to be activated first, because the focus skips items that are not active.
    show(index);
    if (sections.empty()) return;
    // Uses selected_, not index, as show() has clamped it: with 3 sections, an index of 7 selects
    // section 2.
    if (engine::SceneObject* s = sections[size_t(selected_)].get())
        world().service<MenuStack>().focus_within(*s);
}

void OptionTabs::show(int index) {
    // Besides having nothing to show, an empty list would give clamp an upper bound of -1, below
    // its lower bound, which is undefined.
    if (sections.empty()) return;
    selected_ = std::clamp(index, 0, int(sections.size()) - 1);
    for (size_t i = 0; i < sections.size(); ++i)
        if (engine::SceneObject* s = sections[i].get()) s->set_active(int(i) == selected_);
    // Tabs are matched to sections by position and looped over separately, so the two lists may
    // differ in length.
    for (size_t i = 0; i < tabs.size(); ++i)
        if (engine::Button* b = tabs[i].get()) {
            // Under the pointer too: a tab shows whether it is the selected one.
            b->normal_color = int(i) == selected_ ? selected_color : tab_color;
            b->highlighted_color = b->normal_color;
        }
}

void MuteState::show() {
    engine::Label* l = label.get();
    if (!l) return;
    auto& sm = platform::sound::SoundManager::instance();
    bool muted = music ? sm.music_muted() : sm.sound_muted();
    // Starting from -1, which equals neither state, the first call after enabling always writes
    // the label; later ones write only on a change.
    if (shown_ == int(muted)) return;
    shown_ = int(muted);
    l->text = prefix + (muted ? ": Off" : ": On");
}

// --- BindingsReset -----------------------------------------------------------------

void BindingsReset::reset() {
    // Only the status is written here; the visible binding rows pick up the defaults in their own
    // frame calls.
    reset_bindings();
    if (engine::Label* s = status.get()) s->text = "Keys and buttons back to their defaults";
}

}  // namespace platform::options
