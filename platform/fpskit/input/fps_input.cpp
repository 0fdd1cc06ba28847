/*
 * Turns keyboard, mouse, touch, gamepad and console input into one state per frame. The first call
 * of current() in a frame runs the autofire hooks around gather(), and later calls get the cached
 * result, so all readers see the same presses. gather() sums the devices, applies aim assist and
 * the sights' slowdown to the look, adds console input and limits the move last. It also advances
 * trigger memory, frame counters and one-shot presses, so it must not run twice in a frame.
 */
#include "platform/fpskit/input/fps_input.h"

#include <algorithm>
#include <cmath>

#include "engine/data/registry.h"
#include "engine/scene/world.h"
#include "platform/fpskit/core/kit_hooks.h"
#include "platform/fpskit/input/aim_assist.h"
#include "platform/input/input.h"
#include "platform/input/touch_controls.h"
#include "platform/options/bindings.h"
#include "platform/options/options.h"

namespace fpskit {
// The strings are the keys scene data uses, so a renamed one no longer matches existing scenes.
ENGINE_TYPE(fpskit::FpsInput, "FpsInput") {
    t.field("mainCamera", &fpskit::FpsInput::mainCamera);
    t.field("range", &fpskit::FpsInput::range);
    t.field("autoofffor", &fpskit::FpsInput::autoofffor);
    t.field("pad_curve", &fpskit::FpsInput::pad_curve);
    t.field("onAutofireToggle", &fpskit::FpsInput::onAutofireToggle);
}
}  // namespace fpskit

namespace fpskit {

using platform::input::Input;
using platform::input::Key;
using platform::input::PadAxis;

namespace {

// A stick's value past its dead zone, rescaled to 0..1 and shaped by the curve.
engine::Vec2 shape_stick(engine::Vec2 v, float dead_zone, float curve) {
    float len = engine::length(v);
    if (len <= dead_zone || len <= 0) return {};
    // With dead zone 0.2 and curve 2, a tilt of 0.6 gives t = 0.4 / 0.8 = 0.5 and an output length
    // of 0.25. The output starts from 0 at the dead zone's edge, so there is no jump.
    float t = std::min(1.0f, (len - dead_zone) / std::max(1e-4f, 1.0f - dead_zone));
    return v * (std::pow(t, std::max(0.1f, curve)) / len);
}

// Moves and looks add up, buttons are or-ed, so console input never cancels a device's. A new
// InputState field needs a line here, or its console input is lost.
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
    s.previous_weapon |= add.previous_weapon;
    s.knife |= add.knife;
    s.sidearm |= add.sidearm;
    s.aim_held |= add.aim_held;
    s.aim_pressed |= add.aim_pressed;
    s.menu |= add.menu;
    s.autofire_toggle |= add.autofire_toggle;
    s.grenade |= add.grenade;
}

}  // namespace

const InputState& FpsInput::current() {
    int64_t frame = world().time.frame_count;
    if (frame_ == frame) return state_;
    frame_ = frame;
    engine::World& w = world();

    autoofffor = kit_hooks().autofire_begin(w, range);

    if (reading) {
        gather(state_);
        // gather() has already run, so trigger memory and the console's frame counters advance
        // during a pause too.
        if (w.time.time_scale <= 0) {  // paused: only the way back to the game
            bool menu = state_.menu;
            state_ = InputState{};
            state_.menu = menu;
        }
    } else {
        // gather() is skipped here, so console presses and frame counts wait until reading is true
        // again.
        state_ = InputState{};
    }

    // Comes after the reading so that clearing the state cannot undo it. fire_pressed is set on
    // each frame the hook agrees, not just on the first.
    if (mainCamera && kit_hooks().autofire_fires(w, *mainCamera, autoofffor)) {
        state_.fire_held = true;
        state_.fire_pressed = true;
    } else if (!mainCamera) {
        mainCamera.require();  // a fault: the ray needs its camera
    }
    return state_;
}

void FpsInput::on_frame() {
    // Calling current() here also makes sure the frame's input is gathered when nothing else has
    // asked for it.
    if (current().autofire_toggle) onAutofireToggle.fire();
}

void FpsInput::gather(InputState& s) {
    namespace opt = platform::options;
    using opt::Action;
    s = InputState{};
    const Input& in = Input::instance();
    const float mouse_sensitivity = opt::number(opt::Id::MouseSensitivity);
    const float touch_sensitivity = opt::number(opt::Id::TouchSensitivity);
    const float pad_dead_zone = opt::number(opt::Id::PadDeadZone);
    const float pad_look_speed = opt::number(opt::Id::PadLookSpeed);
    const float vertical = opt::flag(opt::Id::InvertY) ? -1.0f : 1.0f;
    // The look of devices with aim assist on gathers apart, to be assisted below.
    engine::Vec2 assisted{};
    // A flag rather than a test for a non-zero look: a player who only walks adds a zero look, and
    // the drift toward the target must still apply.
    bool assist_in_use = false;
    auto add_look = [&](engine::Vec2 look, opt::Id assist) {
        if (!opt::flag(assist)) {
            s.look += look;
            return;
        }
        assisted += look;
        assist_in_use = true;
    };
    // Keyboard and mouse.
    s.move.x = float(opt::held(Action::MoveRight)) - float(opt::held(Action::MoveLeft));
    s.move.y = float(opt::held(Action::MoveForward)) - float(opt::held(Action::MoveBack));
    // Only a locked pointer's movement turns the view: a free pointer (the
    // window's console open, the focus away) and the jumps as a lock begins or
    // ends leave it alone.
    engine::Vec2 mouse = in.locked_motion();
    if (in.cursor_locked)
        add_look({mouse.x * mouse_sensitivity, mouse.y * mouse_sensitivity * vertical},
                 opt::Id::AimAssistMouse);
    s.fire_held = opt::held(Action::Fire);
    s.fire_pressed = opt::pressed(Action::Fire);
    s.reload = opt::pressed(Action::Reload);
    s.jump = opt::pressed(Action::Jump);
    s.crouch = opt::held(Action::Crouch);
    s.sprint = opt::held(Action::Sprint);
    s.switch_weapon = opt::pressed(Action::SwitchWeapon) || in.key_down(Key::WheelDown);
    s.previous_weapon = in.key_down(Key::WheelUp);
    s.knife = opt::pressed(Action::Knife);
    s.sidearm = opt::pressed(Action::Sidearm);
    s.aim_held = opt::held(Action::Aim);
    s.aim_pressed = opt::pressed(Action::Aim);
    s.menu = opt::pressed(Action::Menu);
    s.autofire_toggle = opt::pressed(Action::Autofire);
    s.grenade = opt::held(Action::Grenade);

    // Touch controls.
    auto& touch = world().service<platform::input::TouchControls>();
    s.move += touch.stick();
    engine::Vec2 drag = touch.look_delta();
    // The move stick counts as use of the touch controls, so walking without a drag still brings
    // in the assist.
    if (drag.x != 0 || drag.y != 0 || touch.stick().x != 0 || touch.stick().y != 0)
        add_look({drag.x * touch_sensitivity, drag.y * touch_sensitivity * vertical},
                 opt::Id::AimAssistTouch);
    // A negative fire slot means the slots are not resolved yet. The initialiser goes by position,
    // so its order must match the members of TouchSlots; a swapped pair would compile and mix up
    // two buttons.
    if (touch_.fire < 0)
        touch_ = {touch.button_slot("fire"),   touch.button_slot("reload"), touch.button_slot("jump"),
                  touch.button_slot("crouch"), touch.button_slot("switch"), touch.button_slot("knife"),
                  touch.button_slot("menu"),   touch.button_slot("autofire"),
                  touch.button_slot("aim"),    touch.button_slot("pistol"),
                  touch.button_slot("grenade")};
    s.fire_held |= touch.button_held(touch_.fire);
    s.fire_pressed |= touch.button_down(touch_.fire);
    s.reload |= touch.button_down(touch_.reload);
    s.jump |= touch.button_down(touch_.jump);
    s.crouch |= touch.button_held(touch_.crouch);
    s.switch_weapon |= touch.button_down(touch_.switch_weapon);
    s.knife |= touch.button_down(touch_.knife);
    s.menu |= touch.button_down(touch_.menu);
    s.autofire_toggle |= touch.button_down(touch_.autofire);
    s.aim_held |= touch.button_held(touch_.aim);
    s.aim_pressed |= touch.button_down(touch_.aim);
    s.sidearm |= touch.button_down(touch_.pistol);
    s.grenade |= touch.button_held(touch_.grenade);

    // Gamepad.
    const auto& pad = in.gamepad();
    if (pad.connected()) {
        s.move += shape_stick(pad.left_stick(), pad_dead_zone, pad_curve);
        engine::Vec2 look = shape_stick(pad.right_stick(), pad_dead_zone, pad_curve);
        // The stick gives a turning rate, so it is multiplied by time, while mouse and touch
        // already give distances. Unscaled time keeps the look speed the same when game time is
        // slowed.
        float dt = world().time.unscaled_delta;
        if (engine::length_squared(pad.left_stick()) > pad_dead_zone * pad_dead_zone ||
            look.x != 0 || look.y != 0)
            add_look({look.x * pad_look_speed * dt, look.y * pad_look_speed * dt * vertical},
                     opt::Id::AimAssistPad);
        bool trigger = pad.axis(PadAxis::TriggerRight) > 0.5f;
        s.fire_held |= trigger || opt::pad_held(Action::Fire);
        // The press is the step across 0.5: going from 0.4 to 0.6 sets it once, and 0.7 on the
        // next frame is only held. The old value must be stored after this test.
        s.fire_pressed |= (trigger && !pad_fire_was_) || opt::pad_pressed(Action::Fire);
        pad_fire_was_ = trigger;
        s.reload |= opt::pad_pressed(Action::Reload);
        s.jump |= opt::pad_pressed(Action::Jump);
        s.crouch |= opt::pad_held(Action::Crouch);
        s.sprint |= opt::pad_held(Action::Sprint);
        bool aim_trigger = pad.axis(PadAxis::TriggerLeft) > 0.5f;
        s.aim_held |= aim_trigger || opt::pad_held(Action::Aim);
        s.aim_pressed |= (aim_trigger && !pad_aim_was_) || opt::pad_pressed(Action::Aim);
        pad_aim_was_ = aim_trigger;
        s.switch_weapon |= opt::pad_pressed(Action::SwitchWeapon);
        s.knife |= opt::pad_pressed(Action::Knife);
        s.sidearm |= opt::pad_pressed(Action::Sidearm);
        s.menu |= opt::pad_pressed(Action::Menu);
        s.autofire_toggle |= opt::pad_pressed(Action::Autofire);
        s.grenade |= opt::pad_held(Action::Grenade);
        s.move.y += float(opt::pad_held(Action::MoveForward)) - float(opt::pad_held(Action::MoveBack));
        s.move.x += float(opt::pad_held(Action::MoveRight)) - float(opt::pad_held(Action::MoveLeft));
    }

    if (assist_in_use) {
        // The search casts rays, so it runs only when an assisted device is in use. With no camera
        // the target stays unfound and the look passes unchanged. The move tested below holds the
        // devices' share only, since console moves are added later; 0.01 is a length of 0.1
        // squared.
        AimTarget target;
        if (const engine::Camera* cam = mainCamera.get())
            target = aim_assist_target(world(), cam->transform().position(), cam->transform().forward(),
                                       Side::Enemy);
        s.look += assisted_look(assisted, target, engine::length_squared(s.move) > 0.01f,
                                world().time.delta);
    }

    // At the sights the devices' look slows toward the aiming look speed.
    if (aim.amount > 0) {
        // Blends from 1 to the aiming factor: with 0.6 and the gun half raised, the look is scaled
        // by 0.8.
        float slow = opt::number(opt::Id::AimSensitivity);
        s.look *= 1.0f + (slow - 1.0f) * std::clamp(aim.amount, 0.0f, 1.0f);
    }

    // Console injection.
    if (injected.frames != 0) {
        merge(s, injected.state);
        // A count of 2 lasts two gathers, and the state is wiped with the last one. A negative
        // count skips the countdown and stays.
        if (injected.frames > 0 && --injected.frames == 0) injected.state = InputState{};
    }

    if (scripted.move_frames != 0) {
        s.move += scripted.move;
        if (scripted.move_frames > 0 && --scripted.move_frames == 0) scripted.move = {};
    }
    s.crouch |= scripted.crouch;
    s.sprint |= scripted.sprint;
    s.grenade |= scripted.grenade;
    merge(s, scripted.press);
    // Cleared once merged, so a press lands in one frame's state only.
    scripted.press = InputState{};

    // Last, because each source above may add to the move: forward plus right gives (1, 1), length
    // 1.41, cut to about (0.71, 0.71). Shorter moves stay as they are, so a half-tilted stick
    // keeps its partial value.
    float len = engine::length(s.move);
    if (len > 1.0f) s.move = s.move / len;
}

}  // namespace fpskit
