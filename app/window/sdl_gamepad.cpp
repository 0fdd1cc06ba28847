/*
 * Turns SDL controller events into changes on the caller's Gamepad, keeping at most one controller
 * open at a time. handle() is the way in: it drops readings from controllers other than the open
 * one, converts the rest and notes pressed buttons in held_. A device-added event carries a device
 * index but later events carry an instance id, so open() stores the id they are compared with. On
 * removal the old controller's state is released before a replacement is sought.
 */
#include "app/window/sdl_gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace app::window {

using platform::input::Gamepad;
using platform::input::pad_axis_count;
using platform::input::pad_button_count;
using platform::input::PadAxis;
using platform::input::PadButton;

std::optional<PadAxis> pad_axis_from_sdl(int a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return PadAxis::TriggerLeft;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return PadAxis::TriggerRight;
        default:
            return std::nullopt;
    }
}

// Dividing by 32767 puts the lowest reading, -32768, just under -1, and the clamp brings it back
// to exactly -1. A LeftY reading of 16384 gives about -0.5.
float pad_axis_value(PadAxis axis, int v) {
    float x = std::clamp(float(v) / 32767.0f, -1.0f, 1.0f);
    switch (axis) {
        case PadAxis::LeftY:
        case PadAxis::RightY:
            return -x;  // SDL's y grows downward (pulling back)
        case PadAxis::TriggerLeft:
        case PadAxis::TriggerRight:
            // A negative trigger reading counts as not pressed.
            return std::max(0.0f, x);
        default:
            return x;
    }
}

std::optional<PadButton> pad_button_from_sdl(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

SdlGamepad::SdlGamepad() {
    available_ = SDL_WasInit(SDL_INIT_GAMECONTROLLER) ||
                 SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!available_)
        engine::Log::warning(std::string("Window: no game controller support: ") + SDL_GetError());
}

// The controller is closed while SDL's controller support is still running.
SdlGamepad::~SdlGamepad() {
    close();
    if (available_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Returns whether a controller is open afterwards, so a second one plugged in while the first is
// in use changes nothing and still gives true.
bool SdlGamepad::open(int device_index, Gamepad& pad) {
    if (controller_ || !SDL_IsGameController(device_index)) return controller_ != nullptr;
    controller_ = SDL_GameControllerOpen(device_index);
    if (!controller_) {
        engine::Log::warning(std::string("Window: the game controller cannot be opened: ") +
                             SDL_GetError());
        return false;
    }
    // Device indices can shift as devices come and go; the instance id stays the same while this
    // one is plugged in.
    instance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    const char* name = SDL_GameControllerName(controller_);
    engine::Log::info(std::string("Window: game controller \"") + (name ? name : "?") + "\"");
    pad.set_connected(true);
    return true;
}

// Leaves held_ and the gamepad alone; on removal handle() follows it with release_all().
void SdlGamepad::close() {
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    instance_ = -1;
}

// Releases go out just for buttons recorded as down, while the axes are zeroed regardless because
// their last values are not kept.
void SdlGamepad::release_all(Gamepad& pad) {
    for (int b = 0; b < pad_button_count; ++b) {
        if (held_[b]) pad.set_button(PadButton(b), false);
        held_[b] = false;
    }
    for (int a = 0; a < pad_axis_count; ++a) pad.set_axis(PadAxis(a), 0.0f);
}

// An event from another controller, or for an unmapped button or axis, is dropped but still gives
// true, so the caller looks no further at it.
bool SdlGamepad::handle(const SDL_Event& e, Gamepad& pad) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            open(e.cdevice.which, pad);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller_ && e.cdevice.which == instance_) {
                // controller_ must be null before the loop below, or open() would return at once.
                // The disconnect also precedes the loop, because a successful open() marks the
                // gamepad connected again.
                close();
                release_all(pad);
                pad.set_connected(false);
                for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) open(i, pad);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (controller_ && e.caxis.which == instance_)
                if (auto a = pad_axis_from_sdl(e.caxis.axis))
                    pad.set_axis(*a, pad_axis_value(*a, e.caxis.value));
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (controller_ && e.cbutton.which == instance_) {
                if (auto b = pad_button_from_sdl(e.cbutton.button)) {
                    bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                    held_[size_t(*b)] = down;
                    pad.set_button(*b, down);
                }
            }
            return true;
        default:
            return false;
    }
}

}  // namespace app::window
