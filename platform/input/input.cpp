/*
 * Turns events queued by backends, console commands and replays into one consistent picture of
 * input per frame. Feeding methods only append to a queue; the latch applies that queue in order,
 * after clearing the previous frame's one-frame flags and dropping ended touches, and finally
 * rebuilds the contact list. A per-world service drives the latch from the world's input hook,
 * then passes the primary pointer's edges and movement to the interface and updates the on-screen
 * controls. All of it shares the single Input instance, so queries between two latches see the
 * same key, touch and pointer state.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/fault.h"
#include "engine/scene/world.h"
#include "engine/ui/interface.h"
#include "platform/input/touch_controls.h"
#include "engine/core/text.h"

namespace platform::input {

using engine::Vec2;

namespace {

// A mouse moved by less than this in a frame (pixels) may be a bumped desk:
// it does not take over from the touches.
constexpr float mouse_use_pixels = 4;
// Touches kept at once: one that begins beyond them is ignored, as a screen
// reports only so many contacts (and a flood of ids stays cheap).
constexpr size_t max_touches = 16;

// Indexed by the Axis value, so the order here must match the enum's.
constexpr std::string_view axis_names[axis_count] = {"Horizontal", "Vertical", "Mouse X",
                                                     "Mouse Y"};

// Each world latches the package at frame step 1, routes the primary pointer
// to the interface and updates the on-screen controls.
class InputService final : public engine::WorldService {
public:
    // Starting from the current pointer position keeps a new world from forwarding a move for a
    // pointer that has been at rest since an earlier one.
    explicit InputService(engine::World& world)
        : world_(world), forwarded_(Input::instance().pointer_position()) {
        hook_ = world.input_hooks.subscribe([this] { frame(); });
    }
    // The hook's callback captures this object, so it must be gone from the world's list before
    // the object is.
    ~InputService() override { world_.input_hooks.unsubscribe(hook_); }

private:
    // The latch has to come first: the edges, the pointer position and the contacts used below are
    // all rebuilt by it.
    void frame() {
        Input& in = Input::instance();
        in.latch();
        auto& ui = world_.service<engine::Interface>();
        // Edges are replayed one by one rather than read from the down and up flags, so a press
        // and release within one frame both reach the interface in order, each at its own
        // position.
        for (const Input::PointerEdge& e : in.pointer_edges()) {
            if (e.pressed)
                ui.press(e.position);
            else
                ui.release(e.position);
        }
        // The interface hears of pointer movement only: a pointer at rest leaves
        // its state alone (and presses made on it directly, as tests do).
        if (in.pointer_position() != forwarded_) {
            forwarded_ = in.pointer_position();
            ui.move(forwarded_);
        }
        world_.service<TouchControls>().update(in);
    }

    engine::World& world_;
    engine::CallbackList<>::Id hook_ = 0;
    Vec2 forwarded_;
};

}  // namespace

void install_input_service() {
    engine::World::on_create([](engine::World& w) { w.service<InputService>(); });
}

std::string_view axis_name(Axis axis) {
    return axis_names[size_t(axis)];
}

std::optional<Axis> axis_from_name(std::string_view name) {
    for (int i = 0; i < axis_count; ++i)
        if (engine::same_ignoring_case(axis_names[i], name)) return Axis(i);
    return std::nullopt;
}

// These sizes only save early allocations and are no limits; touches may grow past 10, up to
// max_touches.
Input::Input() {
    touches_.reserve(10);
    contacts_.reserve(11);
    pending_.reserve(32);
    later_.reserve(8);
    edges_.reserve(4);
}

Input& Input::instance() {
    static Input input;
    return input;
}

// Also drops the tap and restores the public settings to the defaults declared in the header, so a
// new field needs a line here as well.
void Input::reset() {
    gamepad_.reset();
    keys_ = {};
    injected_ = {};
    touches_.clear();
    contacts_.clear();
    pending_.clear();
    later_.clear();
    edges_.clear();
    mouse_position_ = mouse_delta_ = locked_motion_ = pointer_position_ = {};
    primary_ = Primary::none;
    primary_touch_ = 0;
    any_down_ = pointer_down_ = pointer_up_ = false;
    mouse_known_ = false;
    touch_in_use_ = false;
    frame_ = 0;
    backend_ = nullptr;
    tap_ = nullptr;
    mouse_sensitivity = 0.1f;
    cursor_locked = false;
    cursor_visible = true;
}

Key Input::require_key(std::string_view name) {
    if (auto k = key_from_name(name)) return *k;
    throw engine::Fault("unknown key \"" + std::string(name) + "\"");
}

// Ended touches stay listed until the next latch, so a non-empty list alone does not mean that
// something is held.
bool Input::any_key() const {
    if (!touches_.empty() &&
        std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return !t.ended(); }))
        return true;
    return std::any_of(keys_.begin(), keys_.end(), [](const KeyState& k) { return k.held; });
}

const Touch* Input::touch(int id) const {
    for (const Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

Touch* Input::find_touch(int id) {
    for (Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

// Without a live touch, the last queued event for the id decides, reading the queues in the order
// they will be latched. A begin followed by an end, both still queued, gives false.
bool Input::touch_active_or_queued(int id) const {
    if (const Touch* t = touch(id); t && !t->ended()) return true;
    bool active = false;
    for (const auto* queue : {&pending_, &later_})
        for (const Event& e : *queue)
            if (e.kind == Event::Kind::touch && e.id == id)
                active = !(e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled);
    return active;
}

// Opposite keys cancel and doubled ones do not add up: D with RightArrow is 1, D with A is 0. D
// plus an injected 0.5 makes 1.5 and clamps to 1. The mouse axes are not clamped: 20 pixels at
// sensitivity 0.1 give 2.
float Input::axis(Axis a) const {
    auto held = [&](Key k) { return keys_[size_t(k)].held; };
    auto pair = [&](Key p1, Key p2, Key n1, Key n2) {
        float v = float(held(p1) || held(p2)) - float(held(n1) || held(n2));
        return engine::clamp(v + injected_[size_t(a)], -1.0f, 1.0f);
    };
    switch (a) {
        case Axis::Horizontal:
            return pair(Key::D, Key::RightArrow, Key::A, Key::LeftArrow);
        case Axis::Vertical:
            return pair(Key::W, Key::UpArrow, Key::S, Key::DownArrow);
        case Axis::MouseX:
            return mouse_delta_.x * mouse_sensitivity + injected_[size_t(a)];
        case Axis::MouseY:
            return mouse_delta_.y * mouse_sensitivity + injected_[size_t(a)];
    }
    return 0;
}

float Input::axis(std::string_view name) const {
    if (auto a = axis_from_name(name)) return axis(*a);
    throw engine::Fault("unknown input axis \"" + std::string(name) + "\"");
}

// --- feeding ----------------------------------------------------------------

void Input::push(const Event& e, bool later) {
    (later ? later_ : pending_).push_back(e);
}

void Input::key_event(Key k, bool down, bool later) {
    Event e{Event::Kind::key};
    e.key = k;
    e.down = down;
    push(e, later);
}

void Input::mouse_moved(Vec2 position) {
    Event e{Event::Kind::mouse_move};
    e.v = position;
    push(e, false);
}

void Input::mouse_warped(Vec2 position) {
    Event e{Event::Kind::mouse_warp};
    e.v = position;
    push(e, false);
}

void Input::mouse_motion(Vec2 delta) {
    Event e{Event::Kind::mouse_motion};
    e.v = delta;
    push(e, false);
}

void Input::touch_event(int id, TouchPhase phase, Vec2 position, bool later) {
    Event e{Event::Kind::touch};
    e.id = id;
    e.phase = phase;
    e.v = position;
    push(e, later);
}

void Input::set_axis(Axis a, float value) {
    Event e{Event::Kind::axis};
    e.axis = a;
    e.value = value;
    push(e, false);
}

// --- latching ---------------------------------------------------------------

void Input::latch() {
    ++frame_;
    if (tap_) tap_->before_latch(*this);
    if (backend_) backend_->poll(*this);
    for (KeyState& k : keys_) k.down = k.up = false;
    any_down_ = pointer_down_ = pointer_up_ = false;
    mouse_delta_ = locked_motion_ = {};
    edges_.clear();
    // Must precede the loop below, which would otherwise set ended touches to Stationary and bring
    // them back to life.
    std::erase_if(touches_, [](const Touch& t) { return t.ended(); });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = {};
        t.began = false;
    }
    for (const Event& e : pending_) apply(e);
    // The length is that of the frame's summed movement: (3, 3) is about 4.2 pixels and counts. A
    // touch that began in this same latch wins over the mouse.
    if (engine::length(mouse_delta_) >= mouse_use_pixels &&
        std::none_of(touches_.begin(), touches_.end(), [](const Touch& t) { return t.began; }))
        touch_in_use_ = false;
    // The tap reads the applied events from the queue itself, so this comes before the clear.
    if (tap_) tap_->latched(pending_);
    pending_.clear();
    gamepad_.latch();
    if (gamepad_.any_button_down()) any_down_ = true;
    if (gamepad_.connected() &&
        (gamepad_.any_button_down() || engine::length(gamepad_.left_stick()) > 0.5f ||
         engine::length(gamepad_.right_stick()) > 0.5f))
        touch_in_use_ = false;
    // The queue was just emptied, so the swap moves the delayed events into the next latch, ahead
    // of anything queued from now on, and leaves the delayed queue empty.
    std::swap(pending_, later_);
    build_contacts();
}

void Input::apply(const Event& e) {
    switch (e.kind) {
        case Event::Kind::key: {
            KeyState& k = keys_[size_t(e.key)];
            // A repeated down for a held key changes nothing. Down then up in one latch leaves
            // both flags set and held false.
            if (e.down && !k.held) {
                k.held = k.down = true;
                any_down_ = true;
                // Relies on the mouse buttons and wheel notches being the last entries of the key
                // list.
                if (e.key >= Key::Mouse0) touch_in_use_ = false;
                if (e.key == Key::Mouse0 && primary_ == Primary::none) {
                    primary_ = Primary::mouse;
                    // The pointer may still be where the last touch left it, so it is brought to
                    // the mouse before the press.
                    pointer_position_ = mouse_position_;
                    pointer_down_ = true;
                    edges_.push_back({true, mouse_position_});
                }
            } else if (!e.down && k.held) {
                k.held = false;
                k.up = true;
                // If a touch was primary when the button went down, the mouse never became the
                // pointer and its release makes no edge.
                if (e.key == Key::Mouse0 && primary_ == Primary::mouse) {
                    primary_ = Primary::none;
                    pointer_up_ = true;
                    edges_.push_back({false, mouse_position_});
                }
            }
            break;
        }
        case Event::Kind::mouse_move:
            if (mouse_known_) mouse_delta_ += e.v - mouse_position_;
            mouse_known_ = true;
            mouse_position_ = e.v;
            if (primary_ != Primary::touch) pointer_position_ = e.v;
            break;
        case Event::Kind::mouse_warp:
            mouse_known_ = true;
            mouse_position_ = e.v;
            if (primary_ != Primary::touch) pointer_position_ = e.v;
            break;
        case Event::Kind::mouse_motion:
            mouse_delta_ += e.v;
            locked_motion_ += e.v;
            break;
        case Event::Kind::touch:
            apply_touch(e);
            break;
        case Event::Kind::axis:
            // Replaces the earlier value rather than adding to it; latching does not clear it.
            injected_[size_t(e.axis)] = e.value;
            break;
    }
}

void Input::apply_touch(const Event& e) {
    Touch* t = find_touch(e.id);
    // Taken before the phase is handled, because an ending touch gives up the primary role below
    // yet must still set the final pointer position.
    bool primary = primary_ == Primary::touch && primary_touch_ == e.id;
    if (e.phase == TouchPhase::Began) {
        if (t && !t->ended()) {  // a repeated begin moves the live touch
            t->delta += e.v - t->position;
            t->position = e.v;
        } else {
            // Touches that ended this frame still count towards the limit, as they are removed
            // only at the next latch.
            if (!t && touches_.size() >= max_touches) return;
            touch_in_use_ = true;
            // An id that ended and begins again within one frame reuses its entry, so an id never
            // appears twice.
            if (t)
                *t = Touch{e.id, e.v, {}, TouchPhase::Began, true};
            else
                touches_.push_back({e.id, e.v, {}, TouchPhase::Began, true});
            any_down_ = true;
            if (primary_ == Primary::none) {
                primary_ = Primary::touch;
                primary_touch_ = e.id;
                pointer_down_ = true;
                edges_.push_back({true, e.v});
                primary = true;
            }
        }
    } else {
        if (!t || t->ended()) return;  // no such live touch
        t->delta += e.v - t->position;
        t->position = e.v;
        // The began flag is left alone, so a tap that starts and ends in one latch still shows
        // that it began.
        if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
            t->phase = e.phase;
            if (primary) {
                primary_ = Primary::none;
                pointer_up_ = true;
                edges_.push_back({false, e.v});
            }
        } else if (t->phase != TouchPhase::Began && t->delta != Vec2{}) {
            t->phase = TouchPhase::Moved;
        }
    }
    if (primary) pointer_position_ = e.v;
}

// Runs after all events, since it copies the final touch states. For the mouse, a release outranks
// a press: a click within one frame appears as Ended with began set.
void Input::build_contacts() {
    contacts_.clear();
    for (const Touch& t : touches_) contacts_.push_back(t);
    const KeyState& m = keys_[size_t(Key::Mouse0)];
    if (m.held || m.up) {
        Touch c{mouse_contact_id, mouse_position_, mouse_delta_, TouchPhase::Stationary, m.down};
        if (m.up)
            c.phase = TouchPhase::Ended;
        else if (m.down)
            c.phase = TouchPhase::Began;
        else if (mouse_delta_ != Vec2{})
            c.phase = TouchPhase::Moved;
        contacts_.push_back(c);
    }
}

}  // namespace platform::input
