#pragma once
// SDL game controllers into the touch-input package's gamepad. The first game
// controller (present at start or plugged in later) is opened; when it is
// removed, the next one present takes its place, else the gamepad reads as
// disconnected. Sticks come in as -32768..32767 and become -1..1 with y
// inverted (pushing forward is +y); triggers 0..32767 become 0..1.
#include <cstdint>
#include <optional>

#include "platform/input/gamepad.h"

union SDL_Event;
struct _SDL_GameController;

namespace app::window {

// The gamepad axis of an SDL game controller axis (SDL_CONTROLLER_AXIS_*), or none.
std::optional<platform::input::PadAxis> pad_axis_from_sdl(int sdl_axis);
// An SDL axis reading as the gamepad's value of that axis.
float pad_axis_value(platform::input::PadAxis axis, int sdl_value);
// The gamepad button of an SDL game controller button (SDL_CONTROLLER_BUTTON_*),
// or none (the guide button, paddles, ...).
std::optional<platform::input::PadButton> pad_button_from_sdl(int sdl_button);

class SdlGamepad {
public:
    // Starts SDL's game controller support (one warning when it cannot).
    SdlGamepad();
    ~SdlGamepad();
    SdlGamepad(const SdlGamepad&) = delete;
    SdlGamepad& operator=(const SdlGamepad&) = delete;

    // Takes the controller events (true when `e` was one).
    bool handle(const SDL_Event& e, platform::input::Gamepad& pad);
    // Releases the buttons and centres the axes the game holds (focus lost).
    void release_all(platform::input::Gamepad& pad);

private:
    bool open(int device_index, platform::input::Gamepad& pad);
    void close();

    bool available_ = false;
    _SDL_GameController* controller_ = nullptr;
    int32_t instance_ = -1;
    bool held_[platform::input::pad_button_count] = {};
};

}  // namespace app::window
