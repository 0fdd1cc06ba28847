#pragma once
// FpsInput: the kit's input component, on the player. Once a frame it gathers
// what the player asks for, from the keyboard and mouse, the on-screen touch
// controls, the gamepad and the console, into one InputState that the player's
// movement and weapons read (current() computes it on the frame's first call,
// so readers need not run after this component).
//
// The look of the gamepad and the touch look pad (and of the mouse, when the
// player turns it on) has aim assist (aim_assist.h), an option for each device.
//
// Keys and gamepad buttons are the player's bindings (platform/options/bindings.h):
// the move keys, sprint, crouch, jump, fire, reload, switch weapon, knife,
// sidearm, aim, autofire, grenade and the menu. The right trigger fires and the
// left trigger aims whatever the bindings; the mouse wheel takes the next weapon
// (down) or the previous one (up).
//
// Aiming down the sights: the gun in hand reports in `aim` how far it is
// raised to the eye; the look of the devices is slowed toward the options'
// aiming look speed as it comes up (the console's injected look is not).
//
// Each frame, in order (the autofire hook of the mission layer around the
// kit's own reading):
//   1. autoofffor = an active "Knife" and no active "M4NEW"; the autofire
//      range follows `range`;
//   2. the player's inputs (skipped while `reading` is false, for a missing or
//      restarting player: the fire-held flag is cleared instead). While the
//      game is paused (time scale 0) only the menu request passes;
//   3. the autofire ray from `mainCamera`: on a body within reach with
//      autofire on and the knife away, fire-held and fire-pressed are set.
//
// Scene data: {"type": "FpsInput", "fields": {"mainCamera": "Player/PlayerCamera",
//              "range": 500}}
#include <cstdint>

#include "engine/core/math/vec.h"
#include "engine/data/scene_event.h"
#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace fpskit {

struct InputState {
    engine::Vec2 move{};      // x right, y forward, length <= 1
    engine::Vec2 look{};      // degrees this frame: x yaw right, y pitch up
    bool fire_held = false;
    bool fire_pressed = false;  // went down this frame
    bool reload = false;
    bool jump = false;
    bool crouch = false;        // held (or toggled on)
    bool sprint = false;
    bool switch_weapon = false;  // next weapon
    bool previous_weapon = false;
    bool knife = false;          // the knife (or back to the gun before it)
    bool sidearm = false;        // the pistol (or back to the rifle)
    bool aim_held = false;       // the aim control is held
    bool aim_pressed = false;    // went down this frame
    bool menu = false;           // the kit's in-game menu
    bool autofire_toggle = false;
    bool grenade = false;        // held: aiming a grenade; let go: thrown
};

class FpsInput : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> mainCamera;
    int range = 500;
    bool autoofffor = false;

    // The look comes from the player's options (platform/options): degrees per
    // mouse count, per pixel dragged on the touch look pad, the gamepad's degrees
    // per second at full tilt and its dead zone, and the inverted vertical look.
    // Gamepad sticks: the response exponent past the dead zone.
    float pad_curve = 2.0f;

    // Fired when the player presses the autofire toggle's key or button (the scene
    // wires it to the toggle).
    engine::SceneEvent onAutofireToggle;

    // What aiming down the sights does, written every frame by the gun in hand:
    // how far it is raised (0..1), the factor on the eye's field of view and
    // the factor on the walking pace. Nothing aims: all at rest.
    struct Aim {
        float amount = 0;
        float view = 1;
        float pace = 1;
    } aim;

    // False while the player is missing or restarting: inputs are not read.
    bool reading = true;

    // Console injection: added to what the devices give, for `frames` frames
    // (negative: until cleared).
    struct Injected {
        InputState state;
        int frames = 0;
    } injected;

    // The player's console commands, added to what the devices give: a move for
    // `move_frames` frames (negative: until cleared), crouch, sprint and the
    // grenade held until cleared, and presses (jump, menu, a look turn) for the next read only.
    struct Scripted {
        engine::Vec2 move{};
        int move_frames = 0;
        bool crouch = false;
        bool sprint = false;
        bool grenade = false;
        InputState press;
    } scripted;

    const InputState& current();
    void on_frame() override;

private:
    void gather(InputState& s);
    InputState state_;
    int64_t frame_ = -1;
    bool pad_fire_was_ = false;
    bool pad_aim_was_ = false;
    // The on-screen buttons it reads, by their slots (resolved on the first read).
    struct TouchSlots {
        int fire = -1, reload = -1, jump = -1, crouch = -1, switch_weapon = -1, knife = -1, menu = -1,
            autofire = -1, aim = -1, pistol = -1, grenade = -1;
    } touch_;
};

}  // namespace fpskit
