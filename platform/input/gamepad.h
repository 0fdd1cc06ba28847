#pragma once
// The gamepad of the touch-input package: the first connected game controller,
// as sticks, triggers and buttons. Backends (the window's game controller
// events, the console headless) set values at any time; Input::latch() latches
// them once a frame, so `down` and `up` are exact for the frame like keys': a
// button already held is not pressed again, and a press and release between two
// latches report both down and up (and not held); a release and press report
// both and held. A value set stays until it is set again.
//
// Axes: sticks -1..1 (x right, y up: pushing a stick forward is +y), triggers
// 0..1. Raw values: dead zones and response curves are the reader's.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/math/vec.h"

namespace platform::input {

enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };
inline constexpr int pad_axis_count = 6;

enum class PadButton : uint8_t {
    A, B, X, Y, Back, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight
};
inline constexpr int pad_button_count = 14;

// Names as the console writes them ("LeftX", "TriggerRight", "A", "Start",
// "DpadUp"...); lookups ignore case.
std::string_view pad_axis_name(PadAxis a);
std::string_view pad_button_name(PadButton b);
std::optional<PadAxis> pad_axis_from_name(std::string_view name);
std::optional<PadButton> pad_button_from_name(std::string_view name);

class Gamepad {
public:
    bool connected() const { return connected_; }
    float axis(PadAxis a) const { return axes_[size_t(a)]; }
    engine::Vec2 left_stick() const { return {axis(PadAxis::LeftX), axis(PadAxis::LeftY)}; }
    engine::Vec2 right_stick() const { return {axis(PadAxis::RightX), axis(PadAxis::RightY)}; }
    bool button(PadButton b) const { return buttons_[size_t(b)].held; }
    bool button_down(PadButton b) const { return buttons_[size_t(b)].down; }
    bool button_up(PadButton b) const { return buttons_[size_t(b)].up; }
    bool any_button_down() const;

    // Feeding (backends, the console): applied at the next latch.
    void set_connected(bool on) { pending_connected_ = on; }
    void set_axis(PadAxis a, float value);
    // `later` queues the change for the latch after the next one (the console's
    // `pad-button NAME`: pressed in one frame, released in the next).
    void set_button(PadButton b, bool down, bool later = false);

    void latch();
    void reset() { *this = Gamepad(); }

private:
    struct ButtonState {
        bool held = false, down = false, up = false;
    };
    std::array<float, pad_axis_count> axes_{}, pending_axes_{};
    struct LaterChange {
        PadButton button;
        bool down;
    };
    static constexpr size_t later_capacity = 16;
    std::array<ButtonState, pad_button_count> buttons_{};
    // The state as last set, and whether it went down / up since the last latch.
    std::array<bool, pad_button_count> pending_held_{}, pending_pressed_{}, pending_released_{};
    std::array<LaterChange, later_capacity> later_{};
    size_t later_count_ = 0;
    bool connected_ = false, pending_connected_ = false;
};

}  // namespace platform::input
