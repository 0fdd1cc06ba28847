#pragma once
// Weapon: one of the player's guns under the player's camera: the rifle on the
// object "M4NEW", the pistol on "Pistol".
//
// Every frame it reads the player's FpsInput. While fire is held (or the
// autofire flags are set) it fires `rounds_per_minute`, full auto, a hitscan
// shot each from the camera's centre line (`eye`) through a cone of spread; a
// gun that is not `automatic` fires one shot per press of the trigger, at
// most `rounds_per_minute`. Its shot sound `shot_sound` is the player's own
// (centred), or heard from the muzzle with `shot_sound_at_muzzle`.
// The spread grows while the player moves and with every shot, recovers over
// time and is smaller when crouched. Every shot kicks the view (pitch up, a
// little yaw, recovered smoothly), flashes the muzzle, draws a tracer, leaves
// the HUD's hit marker when it strikes a fighter, an impact mark where it strikes (grey on the world, red on flesh; a fixed
// ring of marks reused in turn), makes a noise the soldiers hear and plays its
// sounds.
//
// The reload sequence "reload" starts on the reload input and on a trigger
// pull with an empty magazine. Its first step is the mission layer's report:
// in melee or with the weapon hidden by the player's movement the attempt ends
// there with no report; otherwise the report is made at once, and only then
// the weapon's own checks (the level has run more than 2 s, not sprinting,
// spare rounds left, the magazine not full). Then `reload_time` seconds, then
// the rounds move from the spare into the magazine.
//
// Aiming down the sights (`can_aim`): the aim control held, or pressed on and
// off again when the options' aim mode is "toggle", raises the gun to the eye
// over `aim_time` seconds and lowers it as fast. While it comes up the spread
// narrows toward `aim_spread` times its size, and the gun tells the input how
// far it is raised, the eye's field of view (`aim_view` times the options') and
// the walking pace (`aim_pace` times) the player takes at the sights; the view
// model moves to `aim_position` / `aim_rotation` (the pose at the sights, in the
// camera's space). A reload, putting the gun away, sprinting, the knife and the
// weapon hidden end aiming; a toggled aim is not taken up again by itself.
//
// The player's movement code sets `movement_spread` (0..1), `crouched`,
// `sprinting` and `hidden`; without it the weapon takes movement and crouch
// from the input (stick length, crouch held) and sprint from sprint held while
// moving.
//
// Scene data: {"type": "Weapon", "fields": {"input": "Player", "eye": "Player/PlayerCamera",
//   "muzzle_flash": "Player/PlayerCamera/M4NEW/Flash", "muzzle": "Player/PlayerCamera/M4NEW/Muzzle",
//   "magazine": 30, "spare": 90}}
#include <string>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "platform/fpskit/input/fps_input.h"
#include "platform/fpskit/weapons/hitscan.h"

namespace fpskit {

class Weapon : public engine::Behaviour {
public:
    engine::Ref<FpsInput> input;
    engine::Ref<engine::Transform> eye;             // the camera: shots follow its centre line
    engine::Ref<engine::SceneObject> muzzle_flash;  // shown briefly for every shot
    engine::Ref<engine::Transform> muzzle;          // where tracers start (none: this object)
    engine::Ref<engine::SceneObject> hit_marker;    // the HUD's hit marker, shown briefly on a hit
    float hit_marker_time = 0.12f;

    float rounds_per_minute = 700;
    bool automatic = true;   // false: one shot per press
    std::string shot_sound = "rifle_shot";
    bool shot_sound_at_muzzle = false;
    float damage = 34;
    float head_multiplier = 2.5f;
    float limb_multiplier = 0.6f;
    float range = 300;
    int magazine_size = 30;
    int magazine = 30;
    int spare = 90;
    std::string ammo = "rifle";  // the rounds it takes (ammunition pickups of that kind fill `spare`)
    float reload_time = 2.2f;
    // Seconds between automatic reload attempts while the trigger is pulled on an
    // empty magazine (with the "auto_reload" option on and spare rounds left).
    float empty_retry = 1.0f;
    // Seconds between dry-fire clicks while the trigger is held on an empty magazine.
    float dry_fire_interval = 0.3f;

    // Spread, degrees of the cone's half angle.
    float base_spread = 0.3f;     // standing still, first shot
    float move_spread = 2.5f;     // added at full movement
    float shot_spread = 0.35f;    // added by each shot
    float max_shot_spread = 4.0f; // the most the shots add
    float spread_recovery = 6.0f; // degrees per second the shots' part recovers
    float crouch_factor = 0.5f;   // everything times this when crouched

    // Aiming down the sights.
    bool can_aim = true;
    float aim_time = 0.18f;        // seconds up (and down)
    float aim_spread = 0.35f;      // the spread times this at the sights
    float aim_view = 0.7f;         // the field of view times this
    float aim_pace = 0.6f;         // the walking pace times this
    engine::Vec3 aim_position{0, -0.06f, 0.3f};  // the pose at the sights under the eye
    engine::Vec3 aim_rotation{};                 // Euler degrees

    // Recoil: degrees per shot, and how fast (1/s) the view settles back.
    float recoil_pitch = 0.9f;
    float recoil_yaw = 0.3f;
    float recoil_recovery = 9.0f;

    float flash_time = 0.05f;
    float tracer_time = 0.04f;
    float flesh_mark_time = 1.0f;  // red marks go sooner (bodies move)
    int tracer_count = 4;
    int mark_count = 32;
    float noise_radius = 45;

    // Set by the player's movement (and the weapon switcher).
    float movement_spread = 0;  // 0..1
    bool crouched = false;
    bool sprinting = false;
    bool hidden = false;  // the movement hides the weapon (sprinting)
    bool melee = false;   // the knife is out

    engine::Sequence reload();

    // No shot until `seconds` from now (a weapon switch).
    void hold_fire(float seconds);

    bool reloading() const { return reloading_; }
    // How far the reload under way has got, 0..1 (0 when none is).
    float reload_progress() const;
    // The spread of the next shot, degrees.
    float spread() const;
    // Whether the player wants the sights now, and how far the gun is raised
    // to them (0 at the hip .. 1 at the sights).
    bool aiming() const { return aim_wanted_; }
    float aim_amount() const { return aim_; }
    // The view's current recoil, degrees (x yaw right, y pitch up).
    engine::Vec2 recoil_offset() const { return recoil_; }
    int shots_fired() const { return shots_; }
    // The dry-fire clicks so far (the trigger pulled on an empty magazine).
    int dry_clicks() const { return dry_clicks_; }
    // The last shot's result.
    const ShotResult& last_shot() const { return last_shot_; }
    // The ring of impact marks (for tests and the console).
    const std::vector<engine::Ref<engine::SceneObject>>& marks() const { return marks_; }

    // The gun of the two shown on the HUD: `sidearm` while its object is out,
    // else `main` (also while the knife is out).
    static const Weapon* shown(const Weapon* main, const Weapon* sidearm);

    void on_created() override;
    void on_before_first_frame() override;
    void on_frame() override;
    void on_disabled() override;

private:
    struct Timed {
        engine::Ref<engine::SceneObject> object;
        double hide_at = 0;
    };
    void make_pools();
    void fire();
    void place_tracer(engine::Vec3 from, engine::Vec3 to, double now);
    void place_mark(const engine::RaycastHit& hit, bool flesh, double now);
    void expire_effects(double now);
    void turn_view(engine::Vec2 delta);
    void update_aim(const InputState& in, float dt);
    void publish_aim();
    void end_aim();
    float movement(const InputState& in) const;
    bool is_sprinting(const InputState& in) const;
    bool is_crouched(const InputState& in) const;
    engine::SceneObject& shooter() const;

    bool reloading_ = false;
    double reload_started_ = 0;
    double level_start_ = 0;
    double next_shot_ = 0;
    double hold_until_ = 0;
    double next_auto_reload_ = 0;
    double next_dry_click_ = 0;
    int dry_clicks_ = 0;
    unsigned reload_serial_ = 0;  // a reload in progress counts only while this stays
    double flash_until_ = -1;
    double marker_until_ = -1;
    float shot_bloom_ = 0;
    engine::Vec2 recoil_{};
    int shots_ = 0;
    ShotResult last_shot_;
    float last_movement_ = 0;
    bool last_crouched_ = false;
    bool aim_wanted_ = false;
    float aim_ = 0;
    std::vector<Timed> tracers_;
    size_t next_tracer_ = 0;
    std::vector<engine::Ref<engine::SceneObject>> marks_;
    std::vector<double> mark_hide_;
    size_t next_mark_ = 0;
};

}  // namespace fpskit
