/*
 * Buffers gamepad changes between frames. The setters write only pending state, and latch() copies
 * it into what the queries read, so a reader sees one consistent state until the next latch.
 * Delayed button changes wait in a small fixed array that latch() feeds back through set_button().
 */
#include "platform/input/gamepad.h"

#include "engine/core/text.h"

#include <algorithm>
#include <cmath>

namespace platform::input {

namespace {
// Indexed by the enum's value, so the order must match PadAxis; button_names follows PadButton in
// the same way.
constexpr std::string_view axis_names[pad_axis_count] = {"LeftX",  "LeftY",       "RightX",
                                                          "RightY", "TriggerLeft", "TriggerRight"};
constexpr std::string_view button_names[pad_button_count] = {
    "A",          "B",           "X",          "Y",      "Back",     "Start",    "LeftStick",
    "RightStick", "LeftShoulder", "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};

}  // namespace

std::string_view pad_axis_name(PadAxis a) { return axis_names[size_t(a)]; }
std::string_view pad_button_name(PadButton b) { return button_names[size_t(b)]; }

std::optional<PadAxis> pad_axis_from_name(std::string_view name) {
    for (int i = 0; i < pad_axis_count; ++i)
        if (engine::same_ignoring_case(axis_names[i], name)) return PadAxis(i);
    return std::nullopt;
}

std::optional<PadButton> pad_button_from_name(std::string_view name) {
    for (int i = 0; i < pad_button_count; ++i)
        if (engine::same_ignoring_case(button_names[i], name)) return PadButton(i);
    return std::nullopt;
}

bool Gamepad::any_button_down() const {
    return std::any_of(buttons_.begin(), buttons_.end(), [](const ButtonState& b) { return b.down; });
}

void Gamepad::set_axis(PadAxis a, float value) {
    // Infinity becomes 0 as well, not full deflection; the clamp alone would not stop a NaN.
    if (!std::isfinite(value)) value = 0;
    bool trigger = a == PadAxis::TriggerLeft || a == PadAxis::TriggerRight;
    pending_axes_[size_t(a)] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void Gamepad::set_button(PadButton b, bool down, bool later) {
    if (later && later_count_ < later_capacity) {
        later_[later_count_++] = {b, down};
        return;
    }
    size_t i = size_t(b);
    // Compares with the last value set, not the latched one, so a press and release between
    // latches sets both edge flags.
    if (down == pending_held_[i]) return;  // held already, or not held
    pending_held_[i] = down;
    (down ? pending_pressed_ : pending_released_)[i] = true;
}

void Gamepad::latch() {
    connected_ = pending_connected_;
    axes_ = pending_axes_;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        ButtonState& s = buttons_[i];
        s.down = pending_pressed_[i];
        s.up = pending_released_[i];
        s.held = pending_held_[i];
        pending_pressed_[i] = pending_released_[i] = false;
    }
    // Delayed changes go in after the copy above, so they show one latch later: A pressed now and
    // released with `later` is down and held at the first latch, up and not held at the second.
    size_t n = later_count_;
    later_count_ = 0;
    for (size_t k = 0; k < n; ++k) set_button(later_[k].button, later_[k].down);
}

}  // namespace platform::input
