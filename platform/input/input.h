#pragma once
// The touch-input package: one process-wide instance, kept across scenes.
//
//   auto& in = platform::input::Input::instance();
//   if (in.key_down(Key::R)) ...;            // went down this frame
//   if (in.key("LeftShift")) ...;            // held
//   if (in.any_key_down()) ...;              // a key, button or touch began this frame
//   float h = in.axis(Axis::Horizontal);     // raw, -1..1
//   Vec2 p = in.pointer_position();          // screen pixels, bottom-left origin
//
// Latching. Backends (the window's, or the console headless) queue events at
// any time; once a frame, at frame step 1, the world's input hook latches them
// in the order they came, so every query answers for the current frame and
// "down this frame" is exact: a key that was already held is not pressed again,
// and a press and release in the same frame report both down and up (and not
// held). Events can be queued one frame late, so that a press and its release
// land in consecutive frames (the console's `key NAME`).
//
// Pointer. The primary pointer is the mouse's left button or the first touch
// that begins while no pointer is held, until it ends; its presses and releases
// go to the interface's pointer routing in the same input step. The pointer
// position is the primary touch's while a touch is primary, else the mouse's.
//
// Axes (raw, no smoothing): "Horizontal" = D or RightArrow minus A or
// LeftArrow, "Vertical" = W or UpArrow minus S or DownArrow, each plus its
// injected value and clamped to -1..1; "Mouse X" / "Mouse Y" = the mouse's
// movement this frame in pixels times mouse_sensitivity, plus the injected value
// (the first mouse position a backend reports counts as no movement).
// An injected value (set_axis, console `axis`) stays until it is set again.
//
// On-screen controls (TouchStick, TouchLookPad, TouchButton) live in
// touch_controls.h; they read the contacts below.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math/vec.h"
#include "platform/input/gamepad.h"
#include "platform/input/keys.h"

namespace platform::input {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    engine::Vec2 position{};
    engine::Vec2 delta{};  // movement during this frame
    TouchPhase phase = TouchPhase::Began;
    bool began = false;  // began this frame (also when it ended in the same frame)

    bool ended() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

// The contact id the mouse has among the contacts.
inline constexpr int mouse_contact_id = -1;

enum class Axis : uint8_t { Horizontal, Vertical, MouseX, MouseY };
inline constexpr int axis_count = 4;
std::string_view axis_name(Axis axis);
// "Horizontal", "Vertical", "Mouse X", "Mouse Y" (case ignored), or none.
std::optional<Axis> axis_from_name(std::string_view name);

class Input;

// A source of events, polled at the start of every latch (the window's event pump).
class Backend {
public:
    virtual ~Backend() = default;
    virtual void poll(Input& input) = 0;
};

class Input {
public:
    static Input& instance();
    // Forgets every key, touch, axis value, queued event and the backend (tests).
    void reset();

    // --- the current frame ----------------------------------------------------
    bool key(Key k) const { return keys_[size_t(k)].held; }
    bool key_down(Key k) const { return keys_[size_t(k)].down; }
    bool key_up(Key k) const { return keys_[size_t(k)].up; }
    // By name; an unknown name raises a fault.
    bool key(std::string_view name) const { return key(require_key(name)); }
    bool key_down(std::string_view name) const { return key_down(require_key(name)); }
    bool key_up(std::string_view name) const { return key_up(require_key(name)); }
    // A key, mouse button or touch began this frame; one held from earlier does not count.
    bool any_key_down() const { return any_down_; }
    // A key, mouse button or touch is held.
    bool any_key() const;

    engine::Vec2 mouse_position() const { return mouse_position_; }
    engine::Vec2 mouse_delta() const { return mouse_delta_; }
    // The part of mouse_delta that a locked pointer reported as relative
    // movement (mouse_motion): what turns a view. Moves of a free pointer (a
    // window's console open, the focus away) and the pointer's jumps when a
    // lock begins or ends are not in it.
    engine::Vec2 locked_motion() const { return locked_motion_; }
    // Live touches, plus those that ended this frame (gone at the next latch).
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* touch(int id) const;
    // The touches, plus the mouse (id mouse_contact_id) while its left button is
    // held or was released this frame.
    const std::vector<Touch>& contacts() const { return contacts_; }

    engine::Vec2 pointer_position() const { return pointer_position_; }
    bool pointer_held() const { return primary_ != Primary::none; }
    bool pointer_down() const { return pointer_down_; }
    bool pointer_up() const { return pointer_up_; }

    float axis(Axis a) const;
    // By name; an unknown name raises a fault.
    float axis(std::string_view name) const;

    float mouse_sensitivity = 0.1f;
    // The first connected game controller (latched with the rest; see gamepad.h).
    Gamepad& gamepad() { return gamepad_; }
    const Gamepad& gamepad() const { return gamepad_; }
    // Requests of the game (the window applies them): keep the pointer at the
    // screen centre, and show or hide it.
    bool cursor_locked = false;
    bool cursor_visible = true;

    // Latches so far.
    int64_t frame() const { return frame_; }

    // Whether touches are the input in use, for the run: true from the first
    // touch that begins, false again once the mouse or the gamepad is used (a
    // mouse button pressed, the mouse moved by a few pixels, a gamepad button
    // pressed or a stick pushed past half way). Keys leave it alone: a phone's
    // back key is a key too.
    bool touch_in_use() const { return touch_in_use_; }

    // --- feeding (backends, the console) ---------------------------------------
    // `later` queues the event for the latch after the next one.
    void key_event(Key k, bool down, bool later = false);
    void mouse_moved(engine::Vec2 position);
    // Relative movement without a new position (a locked pointer).
    void mouse_motion(engine::Vec2 delta);
    // The pointer was put at `position` (locking it at the screen centre): a new
    // position that counts as no movement.
    void mouse_warped(engine::Vec2 position);
    void touch_event(int id, TouchPhase phase, engine::Vec2 position, bool later = false);
    void set_axis(Axis a, float value);
    void set_backend(Backend* backend) { backend_ = backend; }
    Backend* backend() const { return backend_; }
    // Whether a touch with this id is live (latched) or has a begin queued.
    bool touch_active_or_queued(int id) const;

    // Called once a frame at frame step 1 (the world's input hook).
    void latch();

    // The primary pointer's presses and releases latched this frame, in order.
    struct PointerEdge {
        bool pressed;
        engine::Vec2 position;
    };
    const std::vector<PointerEdge>& pointer_edges() const { return edges_; }

    // --- recording and replaying ------------------------------------------------
    // One fed event, as the latch applies it (whatever its source).
    struct Event {
        enum class Kind : uint8_t { key, mouse_move, mouse_warp, mouse_motion, touch, axis } kind;
        Key key = Key::A;
        bool down = false;
        TouchPhase phase = TouchPhase::Began;
        Axis axis = Axis::Horizontal;
        int id = 0;
        engine::Vec2 v{};
        float value = 0;
    };
    // A tap on every latch: `before_latch` runs first (before the backend's
    // poll; a replay queues its events there), `latched` last, with the events
    // the latch applied in their order (a recording writes them).
    class Tap {
    public:
        virtual ~Tap() = default;
        virtual void before_latch(Input&) {}
        virtual void latched(const std::vector<Event>&) {}
    };
    void set_tap(Tap* tap) { tap_ = tap; }
    Tap* tap() const { return tap_; }
    // Queues an event for the next latch as a backend would.
    void queue(const Event& e) { push(e, false); }
    // Forgets the events queued for the next latches (a copy of the input that
    // a replay starts from: its tape brings them again).
    void drop_queued() {
        pending_.clear();
        later_.clear();
    }

private:
    Input();
    static Key require_key(std::string_view name);

    struct KeyState {
        bool held = false, down = false, up = false;
    };
    enum class Primary : uint8_t { none, mouse, touch };
    void apply(const Event& e);
    void apply_touch(const Event& e);
    Touch* find_touch(int id);
    void build_contacts();
    void push(const Event& e, bool later);

    std::array<KeyState, key_count> keys_{};
    std::array<float, axis_count> injected_{};
    std::vector<Touch> touches_, contacts_;
    std::vector<Event> pending_, later_;
    std::vector<PointerEdge> edges_;
    engine::Vec2 mouse_position_{}, mouse_delta_{}, locked_motion_{}, pointer_position_{};
    Primary primary_ = Primary::none;
    int primary_touch_ = 0;
    bool any_down_ = false, pointer_down_ = false, pointer_up_ = false;
    bool mouse_known_ = false;  // the first position reported moves nothing
    bool touch_in_use_ = false;
    int64_t frame_ = 0;
    Backend* backend_ = nullptr;
    Tap* tap_ = nullptr;
    Gamepad gamepad_;
};

}  // namespace platform::input
