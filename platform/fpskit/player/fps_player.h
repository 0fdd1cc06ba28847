#pragma once
// FpsPlayer: the kit's first-person player, on the scene's "Player" object next
// to its CharacterController and FpsInput, with the eye camera as a child.
//
// Every frame (scaled time) it reads FpsInput::current() and
//   - turns: yaw on its own object, pitch on the camera, pitch held within
//     +-max_pitch; nothing turns while the game is paused (time scale 0);
//   - moves the character controller: on the ground the velocity runs toward
//     the wished one at `ground_acceleration` and stops at `ground_friction`
//     without input; in the air it steers at `air_acceleration`; gravity pulls,
//     a jump leaves the ground at the speed that reaches `jump_height`. Speeds:
//     walk, sprint (forward only, not crouched, not firing, not while the weapon
//     is busy), crouch. Crouching shortens the capsule and lowers the eye; it
//     stands up again only when nothing is above the crouched head;
//   - bobs the eye while walking (a small offset; `head_bob` off turns it off)
//     and makes footstep noises that soldiers hear (none crouched);
//   - gives the eye camera the field of view of the player's options (narrowed
//     while the gun in hand is at the sights, as FpsInput::aim says; the
//     walking pace slows then too), and bobs only while the options' head bob
//     is on too;
//   - keeps the cursor locked while it plays (unlocked while dead, restarting or
//     paused) and fades the damage flash.
//
// Hits. A hit takes hit points, raises the damage flash, tells the `damaged`
// subscribers, the world's Combatants `hurt` subscribers and
// `hurt_direction_event`, and for a shooter calls the operation
// `damage_indicator_operation` of its `damage_indicator_type` component (the
// direction indicator toward it) when the shooter has one.
//
// Death (once; later hits are ignored), in order: the death log line; the slow
// motion ends and the death sound plays; the report to the mission controller;
// the world's Combatants `fallen` subscribers hear of it; the fade to black over `fade_time` seconds of scaled time, then the active
// scene reloads by its own name. A time scale of 0 meanwhile (the level-failed
// panel) halts the fade, so the reload does not happen behind the panel.
// restart() (the kit menu's Restart) runs the same fade and reload.
//
// Before its first frame it sets the time scale to 1.
//
// Scene data: {"type": "FpsPlayer", "fields": {"camera": "Player/PlayerCamera",
//   "damage_flash": "Canvas/HUD/DamageFlash", "fade": "Canvas/Fade"}}
#include <string>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/data/scene_event.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "platform/fpskit/core/combat.h"
#include "platform/fpskit/input/fps_input.h"
#include "platform/fpskit/player/operation_call.h"

namespace fpskit {

class FpsPlayer : public Damageable {
public:
    FpsPlayer() { side = Side::Friendly; }

    engine::Ref<engine::Transform> camera;  // the eye; the child "PlayerCamera" when unset

    // Movement (metres, seconds).
    float walk_speed = 4.5f;
    float sprint_speed = 7.0f;
    float crouch_speed = 2.2f;
    float ground_acceleration = 45.0f;
    float ground_friction = 30.0f;
    float air_acceleration = 9.0f;
    float gravity = 20.0f;
    float jump_height = 1.1f;
    // Body: standing and crouched capsule heights and eye heights.
    float stand_height = 1.8f;
    float crouch_height = 1.0f;  // with the controller's skin it fits under 1.2 m
    float stand_eye_height = 1.6f;
    float crouch_eye_height = 0.9f;
    float crouch_transition = 6.0f;  // eye metres per second toward its height
    bool head_bob = true;
    float bob_amount = 0.035f;    // metres at walking speed
    float stride = 1.9f;          // metres per bob cycle (two footsteps)
    float max_pitch = 85.0f;

    // Hit points and feedback.
    float hit_points = 100;
    float max_hit_points = 100;
    engine::Ref<engine::Image> damage_flash;
    float flash_peak = 0.6f;          // alpha after a heavy hit
    float flash_per_damage = 0.02f;   // alpha added per point of damage
    float flash_fade = 1.2f;          // alpha per real second
    engine::SceneEvent hurt_direction_event;
    std::string damage_indicator_type = "demageindicator";
    std::string damage_indicator_operation = "show";

    // Death and restart: what covers the screen (an Image or CanvasGroup on it).
    engine::Ref<engine::SceneObject> fade;
    float fade_time = 1.2f;

    // Panels of the game that need the pointer (level complete, level failed,
    // pause): the cursor is free while one of them is active.
    std::vector<engine::Ref<engine::SceneObject>> cursor_free_panels;

    // Set by the weapon while it reloads or is otherwise busy: no sprint.
    bool weapon_busy = false;

    engine::CallbackList<const Hit&> damaged;

    // --- Damageable --------------------------------------------------------
    void take_hit(const Hit& hit) override;
    bool alive() const override { return !dead_; }
    engine::Vec3 aim_point() const override;
    engine::Vec3 head_point() const override;
    bool exposed() const override { return in_control(); }

    // --- state -------------------------------------------------------------
    bool dead() const { return dead_; }
    // The player has the control: alive, not restarting, the game running, no
    // panel up and its eye camera's view on the screen (not covered by a
    // fly-over or another full camera drawn after it).
    bool in_control() const;
    bool restarting() const { return fading_; }
    bool sprinting() const { return sprinting_; }
    bool crouched() const { return crouched_; }
    bool grounded() const;
    engine::Vec3 velocity() const { return velocity_; }
    float pitch() const { return pitch_; }
    float eye_height() const { return eye_height_; }
    FpsInput& input() const;

    // Turns the body and eye at once: yaw in degrees about the world's up,
    // pitch up positive (clamped).
    void set_view(float yaw, float pitch);
    // Turns at once to look at a world point from the eye.
    void face(engine::Vec3 target);

    // The kit menu's Restart: the fade and reload (once; the player stops).
    void restart();

    // The fade to black and the reload, by name "fade_and_reload".
    engine::Sequence fade_and_reload();

    void on_created() override;
    void on_before_first_frame() override;
    void on_frame() override;
    void on_disabled() override;

private:
    void die(const Hit& hit);
    void begin_fade();
    void look(const InputState& in);
    void move(const InputState& in, float dt);
    void crouch(bool wanted, float dt);
    bool room_to_stand();
    void place_eye(float dt, float speed);
    void show_damage_flash(float dt);
    bool panel_up() const;
    void set_fade_alpha(float alpha);
    void point_indicator_at(const Hit& hit);

    engine::Ref<engine::CharacterController> controller_;
    engine::Ref<FpsInput> input_;
    engine::Ref<engine::Camera> eye_camera_;
    OperationCall indicator_;
    engine::Vec3 velocity_{};
    float pitch_ = 0;
    float eye_height_ = 1.6f;
    float applied_eye_ = 0;   // the eye offset last written into the camera
    float bob_phase_ = 0;
    float bob_offset_ = 0;
    bool dead_ = false;
    unsigned footstep_ = 0;
    void play_footstep(float volume);
    bool fading_ = false;
    bool sprinting_ = false;
    bool crouched_ = false;
    bool locked_ = false;
    std::vector<engine::Collider*> overlaps_;
};

}  // namespace fpskit
