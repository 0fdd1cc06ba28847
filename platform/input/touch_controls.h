#pragma once
// On-screen controls of the touch-input package: interface components on rect
// transforms under a canvas, read by the shooter kit.
//
// A control takes a contact (a touch, or the mouse) that begins on it: where
// the interface's hit test finds the control's object or one of its children,
// so the control needs a raycast-target image (its background) and is covered
// by anything drawn over it. It keeps that contact until the contact ends, and
// it ignores new contacts while any canvas group above it is not interactable.
// Controls update at frame step 1, right after the input latch, so their
// values are ready for the frame's behaviours.
//
//   TouchStick    `value`: the contact's offset from the stick's centre over
//                 `radius` (local pixels; 0 = half the smaller side of its
//                 rectangle), at most length 1, zero inside `dead_zone` and
//                 while not held. Moves the optional `knob` object (a child
//                 rect anchored at the stick's centre) to match.
//   TouchLookPad  `delta`: the contact's movement this frame times `sensitivity`.
//   TouchButton   `button` names it ("fire", "reload", "jump", "crouch");
//                 `held`, and `down` / `up` on the frame the contact begins /
//                 ends; `on_pressed` fires when it goes down.
//
//   auto& controls = world.service<platform::input::TouchControls>();
//   Vec2 move = controls.stick();
//   if (controls.button_down("reload")) ...;
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/data/scene_event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"
#include "platform/input/input.h"

namespace engine {
class RectTransform;
}

namespace platform::input {

class TouchControl : public engine::Component {
public:
    bool held = false;

    // The id of the contact it holds (meaningful while held).
    int contact() const { return contact_; }

    // Called by TouchControls.
    virtual void begin_frame() {}
    void grab(const Touch& t);
    void follow(const Touch& t);
    void release();

    void on_enabled() override;
    void on_disabled() override;

protected:
    virtual void grabbed(const Touch& /*t*/) {}
    virtual void moved(const Touch& /*t*/) {}
    virtual void released() {}

private:
    int contact_ = 0;
};

class TouchStick : public TouchControl {
public:
    float radius = 0;
    float dead_zone = 0;
    engine::Ref<engine::SceneObject> knob;  // its rect transform is moved
    engine::Vec2 value{};

protected:
    void grabbed(const Touch& t) override { moved(t); }
    void moved(const Touch& t) override;
    void released() override;

private:
    float local_radius();
};

class TouchLookPad : public TouchControl {
public:
    float sensitivity = 1;
    engine::Vec2 delta{};

    void begin_frame() override { delta = {}; }

protected:
    void moved(const Touch& t) override { delta += t.delta * sensitivity; }
};

class TouchButton : public TouchControl {
public:
    std::string button;
    engine::SceneEvent on_pressed;
    bool down = false;
    bool up = false;

    void begin_frame() override { down = up = false; }

protected:
    void grabbed(const Touch& t) override;
    void released() override { up = true; }

private:
    friend class TouchControls;
    int slot_ = -1;  // the slot of `button` among the world's button names
};

// The enabled on-screen controls of a world.
class TouchControls final : public engine::WorldService {
public:
    explicit TouchControls(engine::World& world) : world_(world) {}

    // The value of the first held stick, else of the first stick, else zero.
    engine::Vec2 stick() const;
    // The sum of the look pads' deltas this frame.
    engine::Vec2 look_delta() const;
    bool button_held(std::string_view name) const;
    bool button_down(std::string_view name) const;
    bool button_up(std::string_view name) const;
    // A button name resolved once to a slot, for readers that ask every frame:
    // the same answers as by name, without comparing names.
    int button_slot(std::string_view name);
    bool button_held(int slot) const;
    bool button_down(int slot) const;
    // The first enabled button of that name, or none.
    TouchButton* button(std::string_view name) const;
    const std::vector<TouchControl*>& controls() const { return controls_; }

    // The per-frame update after the latch (the package's input hook calls it).
    void update(const Input& in);

    void add(TouchControl& c);
    void remove(TouchControl& c);

private:
    TouchControl* control_at(engine::Vec2 screen) const;
    // Gives the button the slot of its name (a name edited since is read again).
    void resolve(TouchButton& b);
    engine::World& world_;
    std::vector<TouchControl*> controls_;
    // The same controls by kind, sorted out once when they are enabled.
    std::vector<TouchStick*> sticks_;
    std::vector<TouchLookPad*> pads_;
    std::vector<TouchButton*> buttons_;
    std::vector<std::string> names_;  // the button names given slots, by slot
};

}  // namespace platform::input
