#include "platform/fpskit/input/fps_input.h"

#include <algorithm>
#include <cmath>

#include "engine/data/registry.h"
#include "engine/scene/world.h"
#include "game/kit/kit_hooks.h"
#include "platform/input/input.h"
#include "platform/input/touch_controls.h"

ENGINE_REGISTER(fpskit::FpsInput, "FpsInput") {
    t.field("mainCamera", &fpskit::FpsInput::mainCamera);
    t.field("range", &fpskit::FpsInput::range);
    t.field("autoofffor", &fpskit::FpsInput::autoofffor);
    t.field("mouse_sensitivity", &fpskit::FpsInput::mouse_sensitivity);
    t.field("invert_y", &fpskit::FpsInput::invert_y);
    t.field("touch_sensitivity", &fpskit::FpsInput::touch_sensitivity);
    t.field("pad_dead_zone", &fpskit::FpsInput::pad_dead_zone);
    t.field("pad_curve", &fpskit::FpsInput::pad_curve);
    t.field("pad_look_speed", &fpskit::FpsInput::pad_look_speed);
    t.field("onAutofireToggle", &fpskit::FpsInput::onAutofireToggle);
}

namespace fpskit {

using platform::input::Input;
using platform::input::Key;
using platform::input::PadAxis;
using platform::input::PadButton;

namespace {

// A stick's value past its dead zone, rescaled to 0..1 and shaped by the curve.
engine::Vec2 shape_stick(engine::Vec2 v, float dead_zone, float curve) {
    float len = engine::length(v);
    if (len <= dead_zone || len <= 0) return {};
    float t = std::min(1.0f, (len - dead_zone) / std::max(1e-4f, 1.0f - dead_zone));
    return v * (std::pow(t, std::max(0.1f, curve)) / len);
}

void merge(InputState& s, const InputState& add) {
    s.move += add.move;
    s.look += add.look;
    s.fire_held |= add.fire_held;
    s.fire_pressed |= add.fire_pressed;
    s.reload |= add.reload;
    s.jump |= add.jump;
    s.crouch |= add.crouch;
    s.sprint |= add.sprint;
    s.switch_weapon |= add.switch_weapon;
    s.knife |= add.knife;
    s.menu |= add.menu;
    s.autofire_toggle |= add.autofire_toggle;
}

}  // namespace

const InputState& FpsInput::current() {
    int64_t frame = world().time.frame_count;
    if (frame_ == frame) return state_;
    frame_ = frame;
    engine::World& w = world();

    autoofffor = game::kit::autofire_begin(w, range);

    if (reading) {
        gather(state_);
        if (w.time.time_scale <= 0) {  // paused: only the way back to the game
            bool menu = state_.menu;
            state_ = InputState{};
            state_.menu = menu;
        }
    } else {
        state_ = InputState{};
    }

    if (mainCamera && game::kit::autofire_fires(w, *mainCamera, autoofffor)) {
        state_.fire_held = true;
        state_.fire_pressed = true;
    } else if (!mainCamera) {
        mainCamera.require();  // a fault: the ray needs its camera
    }
    return state_;
}

void FpsInput::on_frame() {
    if (current().autofire_toggle) onAutofireToggle.fire();
}

void FpsInput::gather(InputState& s) {
    s = InputState{};
    const Input& in = Input::instance();
    // Keyboard and mouse.
    s.move.x = float(in.key(Key::D) || in.key(Key::RightArrow)) -
               float(in.key(Key::A) || in.key(Key::LeftArrow));
    s.move.y = float(in.key(Key::W) || in.key(Key::UpArrow)) -
               float(in.key(Key::S) || in.key(Key::DownArrow));
    engine::Vec2 mouse = in.mouse_delta();
    if (in.cursor_locked) {
        s.look.x += mouse.x * mouse_sensitivity;
        s.look.y += mouse.y * mouse_sensitivity * (invert_y ? -1.0f : 1.0f);
    }
    s.fire_held = in.key(Key::Mouse0);
    s.fire_pressed = in.key_down(Key::Mouse0);
    s.reload = in.key_down(Key::R);
    s.jump = in.key_down(Key::Space);
    s.crouch = in.key(Key::C) || in.key(Key::LeftControl);
    s.sprint = in.key(Key::LeftShift);
    s.switch_weapon = in.key_down(Key::Q) || in.key_down(Key::Digit1) || in.key_down(Key::Digit2);
    s.knife = in.key_down(Key::V) || in.key_down(Key::Digit3);
    s.menu = in.key_down(Key::M);
    s.autofire_toggle = in.key_down(Key::F);

    // Touch controls.
    auto& touch = world().service<platform::input::TouchControls>();
    s.move += touch.stick();
    engine::Vec2 drag = touch.look_delta();
    s.look.x += drag.x * touch_sensitivity;
    s.look.y += drag.y * touch_sensitivity * (invert_y ? -1.0f : 1.0f);
    s.fire_held |= touch.button_held("fire");
    s.fire_pressed |= touch.button_down("fire");
    s.reload |= touch.button_down("reload");
    s.jump |= touch.button_down("jump");
    s.crouch |= touch.button_held("crouch");
    s.switch_weapon |= touch.button_down("switch");
    s.knife |= touch.button_down("knife");
    s.menu |= touch.button_down("menu");
    s.autofire_toggle |= touch.button_down("autofire");

    // Gamepad.
    const auto& pad = in.gamepad();
    if (pad.connected()) {
        s.move += shape_stick(pad.left_stick(), pad_dead_zone, pad_curve);
        engine::Vec2 look = shape_stick(pad.right_stick(), pad_dead_zone, pad_curve);
        float dt = world().time.unscaled_delta;
        s.look.x += look.x * pad_look_speed * dt;
        s.look.y += look.y * pad_look_speed * dt * (invert_y ? -1.0f : 1.0f);
        bool trigger = pad.axis(PadAxis::TriggerRight) > 0.5f;
        s.fire_held |= trigger;
        s.fire_pressed |= trigger && !pad_fire_was_;
        pad_fire_was_ = trigger;
        s.reload |= pad.button_down(PadButton::X);
        s.jump |= pad.button_down(PadButton::A);
        s.crouch |= pad.button(PadButton::B);
        s.sprint |= pad.button(PadButton::LeftStick) || pad.axis(PadAxis::TriggerLeft) > 0.5f;
        s.switch_weapon |= pad.button_down(PadButton::Y);
        s.knife |= pad.button_down(PadButton::RightShoulder);
        s.menu |= pad.button_down(PadButton::Back);
        s.autofire_toggle |= pad.button_down(PadButton::LeftShoulder);
    }

    // Console injection.
    if (injected.frames != 0) {
        merge(s, injected.state);
        if (injected.frames > 0 && --injected.frames == 0) injected.state = InputState{};
    }

    if (scripted.move_frames != 0) {
        s.move += scripted.move;
        if (scripted.move_frames > 0 && --scripted.move_frames == 0) scripted.move = {};
    }
    s.crouch |= scripted.crouch;
    s.sprint |= scripted.sprint;
    merge(s, scripted.press);
    scripted.press = InputState{};

    float len = engine::length(s.move);
    if (len > 1.0f) s.move = s.move / len;
}

}  // namespace fpskit
