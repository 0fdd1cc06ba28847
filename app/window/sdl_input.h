#pragma once
// SDL events into the touch-input package. The input latch (frame step 1)
// polls this backend, which drains SDL's event queue:
//   - keys (by physical position, so WASD stays put on any layout) and mouse
//     buttons become key events, a notch of the wheel a press of WheelUp
//     or WheelDown released at the next latch; mouse motion becomes
//     positions, or relative movement while the game keeps the pointer
//     locked (the lock is let go while the console is open or the window
//     lacks the focus; the pointer's jump as the lock begins or ends is no
//     movement);
//   - the first game controller feeds the gamepad (sdl_gamepad.h);
//   - touches become contacts (ids from 1000 up; SDL's mouse events made
//     from touches are dropped so nothing counts twice);
//   - window events, the frontend's own keys and the console's typing go to
//     the listener instead of the game.
// Positions are screen pixels from the bottom-left corner.
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/window/sdl_gamepad.h"
#include "engine/core/math/vec.h"
#include "platform/input/input.h"

union SDL_Event;

namespace app::window {

class Window;

class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void window_resized() = 0;
    virtual void quit_requested() = 0;
    // The frontend's keys (console, full screen, gizmos): true when taken.
    virtual bool frontend_key(int sdl_scancode, bool repeat) = 0;
    // While the console is open it takes the keyboard.
    virtual bool console_open() const = 0;
    virtual void console_text(std::string_view utf8) = 0;
    virtual void console_key(int sdl_scancode) = 0;
    // A pointer press (mouse or touch) the overlays may take before the game
    // sees it (a full-screen advertisement takes every press).
    virtual bool overlay_press(engine::Vec2 screen) = 0;
};

// The touch-input key of an SDL scancode, or none.
std::optional<platform::input::Key> key_from_scancode(int sdl_scancode);

class SdlInput final : public platform::input::Backend {
public:
    SdlInput(Window& window, InputListener& listener) : window_(window), listener_(listener) {}

    void poll(platform::input::Input& input) override;
    // Releases every key, button and touch the game holds and centres the gamepad's
    // axes (focus lost, console opened).
    void release_all(platform::input::Input& input);
    // Applies the game's pointer requests (locked, visible) to the window.
    void apply_cursor(const platform::input::Input& input);

private:
    void handle(const SDL_Event& e, platform::input::Input& input);
    engine::Vec2 from_window(int x, int y) const;
    int touch_slot(int64_t finger, bool create);

    Window& window_;
    InputListener& listener_;
    SdlGamepad pad_;
    bool held_[platform::input::key_count] = {};
    int64_t fingers_[10] = {};
    bool finger_live_[10] = {};
    bool finger_taken_[10] = {};  // its press went to an overlay
    bool mouse_taken_ = false;
    bool relative_ = false;
    // The poll after the lock began or ended: the pointer's motion is SDL's
    // own warp, not the player's.
    bool settling_ = false;
    bool cursor_shown_ = true;
    bool focused_ = true;
};

}  // namespace app::window
