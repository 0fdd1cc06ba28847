/*
 * Drains SDL's event queue into the game's input. `poll` hands each event to `handle`, which
 * offers it to the gamepad first, then lets the listener claim frontend keys, console typing and
 * overlay presses before the rest reaches the game. The held-key and finger-slot tables record
 * what the game was told is down, so a release follows only a press it saw and a focus loss can
 * let go of everything. `apply_cursor` runs once the queue is empty, so the pointer lock follows
 * the focus and console state those events left.
 */
#include "app/window/sdl_input.h"

#include <SDL.h>

#include "app/window/window.h"
#include "engine/core/log.h"

namespace app::window {

using platform::input::Input;
using platform::input::Key;
using platform::input::TouchPhase;

namespace {
constexpr int first_touch_id = 1000;
}

// The three ranges rely on both enums listing these keys consecutively in the same order: SDL's C
// is 2 past its A, so it gives `Key::A` + 2. Digit 0 is a separate case because SDL places it
// after 9.
std::optional<Key> key_from_scancode(int sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return Key(int(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return Key(int(Key::Digit1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return Key(int(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
            return Key::Return;
        // Shares Return's entry in `held_`, so the two physical keys count as one.
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_GRAVE:
            return Key::Backquote;
        case SDL_SCANCODE_MINUS:
            return Key::Minus;
        case SDL_SCANCODE_EQUALS:
            return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET:
            return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return Key::RightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return Key::Backslash;
        case SDL_SCANCODE_SEMICOLON:
            return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return Key::Quote;
        case SDL_SCANCODE_COMMA:
            return Key::Comma;
        case SDL_SCANCODE_PERIOD:
            return Key::Period;
        case SDL_SCANCODE_SLASH:
            return Key::Slash;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightControl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_UP:
            return Key::UpArrow;
        case SDL_SCANCODE_DOWN:
            return Key::DownArrow;
        case SDL_SCANCODE_LEFT:
            return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return Key::RightArrow;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        default:
            return std::nullopt;
    }
}

// Takes the centre of the window's pixel, scales it to screen pixels and flips y. With scale 2 and
// height 1440, (0, 0) becomes (1, 1439).
engine::Vec2 SdlInput::from_window(int x, int y) const {
    float s = window_.pixel_scale();
    return {(float(x) + 0.5f) * s, float(window_.height()) - (float(y) + 0.5f) * s};
}

// Finds the finger's live slot, or with `create` claims the lowest free one. The slot fixes the
// contact's id until the finger lifts; after that another finger may get the same id.
int SdlInput::touch_slot(int64_t finger, bool create) {
    for (int i = 0; i < 10; ++i)
        if (finger_live_[i] && fingers_[i] == finger) return i;
    // Motion or lift of a finger without a slot, such as one cancelled by `release_all`, ends here
    // and is dropped.
    if (!create) return -1;
    for (int i = 0; i < 10; ++i) {
        if (!finger_live_[i]) {
            finger_live_[i] = true;
            finger_taken_[i] = false;
            fingers_[i] = finger;
            return i;
        }
    }
    return -1;  // more than ten fingers: the rest are ignored
}

// Clearing the tables also silences the real releases that arrive later: `handle` finds nothing
// held and sends no second key-up.
void SdlInput::release_all(Input& input) {
    for (int k = 0; k < platform::input::key_count; ++k) {
        if (held_[k]) input.key_event(Key(k), false);
        held_[k] = false;
    }
    for (int i = 0; i < 10; ++i) {
        // A finger an overlay took never began for the game, so it gets no cancel. The others are
        // cancelled at their last known position.
        if (finger_live_[i] && !finger_taken_[i])
            input.touch_event(first_touch_id + i, TouchPhase::Canceled,
                              input.touch(first_touch_id + i)
                                  ? input.touch(first_touch_id + i)->position
                                  : engine::Vec2{});
        finger_live_[i] = finger_taken_[i] = false;
    }
    mouse_taken_ = false;
    pad_.release_all(input.gamepad());
}

void SdlInput::apply_cursor(const Input& input) {
    bool relative = input.cursor_locked && focused_ && !listener_.console_open();
    if (relative != relative_) {
        // `relative_` changes even when SDL refuses the lock, so the attempt and its warning come
        // once per change rather than on every poll.
        if (SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE) != 0 && relative) {
            engine::Log::warning(std::string("Window: the pointer cannot be locked: ") +
                                 SDL_GetError());
        }
        relative_ = relative;
        settling_ = true;
        // Under the lock only relative movement is reported, so the position is set to the
        // window's centre once here.
        if (relative)
            Input::instance().mouse_warped(
                {float(window_.width()) * 0.5f, float(window_.height()) * 0.5f});
    }
    bool shown = input.cursor_visible && !relative_;
    if (shown != cursor_shown_) {
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
        cursor_shown_ = shown;
    }
}

void SdlInput::poll(Input& input) {
    SDL_Event e;
    // Read before draining: a change made by `apply_cursor` at the end of one poll covers the
    // whole next poll. Clearing must come before the `apply_cursor` below, which may raise the
    // flag again.
    bool settled = settling_;
    while (SDL_PollEvent(&e)) handle(e, input);
    if (settled) settling_ = false;
    apply_cursor(input);
}

void SdlInput::handle(const SDL_Event& e, Input& input) {
    if (pad_.handle(e, input.gamepad())) return;
    switch (e.type) {
        case SDL_QUIT:
            listener_.quit_requested();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    listener_.window_resized();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    // Later key-ups may go to another window, which would leave these keys stuck
                    // down in the game.
                    release_all(input);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            int sc = e.key.keysym.scancode;
            // The frontend is asked first, even while the console is open, so its keys still work
            // there.
            if (listener_.frontend_key(sc, e.key.repeat != 0)) break;
            if (listener_.console_open()) {
                listener_.console_key(sc);
                break;
            }
            // Repeats are dropped only after the console had its turn, so a held key repeats there
            // but presses once in the game.
            if (e.key.repeat) break;
            if (auto k = key_from_scancode(sc); k && !held_[size_t(*k)]) {
                held_[size_t(*k)] = true;
                input.key_event(*k, true);
            }
            break;
        }
        case SDL_KEYUP:
            // Not gated by the console: a key pressed before it opened must still come up.
            if (auto k = key_from_scancode(e.key.keysym.scancode); k && held_[size_t(*k)]) {
                held_[size_t(*k)] = false;
                input.key_event(*k, false);
            }
            break;
        case SDL_TEXTINPUT:
            if (listener_.console_open()) listener_.console_text(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (settling_) {
                // The pointer's jump as the lock began or ended: a new place, no movement.
                if (!relative_) input.mouse_warped(from_window(e.motion.x, e.motion.y));
            } else if (relative_) {
                float s = window_.pixel_scale();
                // SDL's y grows downward, hence the sign: at scale 2 a `yrel` of 5 becomes -10.
                input.mouse_motion({float(e.motion.xrel) * s, -float(e.motion.yrel) * s});
            } else {
                input.mouse_moved(from_window(e.motion.x, e.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int number = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
            if (number < 0) break;
            Key k = platform::input::mouse_button_key(number);
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // The position goes first, so the press is handled where the click happened.
            if (!relative_) input.mouse_moved(from_window(e.button.x, e.button.y));
            if (number == 0 && down && !relative_ &&
                listener_.overlay_press(from_window(e.button.x, e.button.y))) {
                mouse_taken_ = true;
                break;
            }
            // The overlay took the press, so its release is swallowed too, wherever the pointer is
            // by now.
            if (number == 0 && !down && mouse_taken_) {
                mouse_taken_ = false;
                break;
            }
            if (down != held_[size_t(k)]) {
                held_[size_t(k)] = down;
                input.key_event(k, down);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            // A notch is a press of its key, released at the next latch.
            if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
            // A flipped direction reverses the sign's meaning: y = -1 gives WheelDown normally and
            // WheelUp when flipped. Only the sign counts, so y = 3 is still one press.
            bool away = (e.wheel.y < 0) != (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
            Key k = away ? Key::WheelDown : Key::WheelUp;
            input.key_event(k, true);
            input.key_event(k, false, true);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as 0..1 fractions of the window from the top: y = 0.25 at
            // height 1000 becomes 750.
            engine::Vec2 p{e.tfinger.x * float(window_.width()),
                           (1.0f - e.tfinger.y) * float(window_.height())};
            int slot = touch_slot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            int id = first_touch_id + slot;
            if (e.type == SDL_FINGERDOWN) {
                // A taken finger keeps its slot, so its motion and lift are recognised and kept
                // from the game.
                if (listener_.overlay_press(p))
                    finger_taken_[slot] = true;
                else
                    input.touch_event(id, TouchPhase::Began, p);
            } else if (e.type == SDL_FINGERMOTION) {
                if (!finger_taken_[slot]) input.touch_event(id, TouchPhase::Moved, p);
            } else {
                if (!finger_taken_[slot]) input.touch_event(id, TouchPhase::Ended, p);
                finger_live_[slot] = finger_taken_[slot] = false;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace app::window
