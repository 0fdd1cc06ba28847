#pragma once
// Soldier: the mind of an enemy or friendly soldier. It needs a CharacterDamage
// on the same object (its hit points; its `side` is the soldier's side).
//
// Perception is time-sliced: every `sight_period` seconds (staggered between
// soldiers) a soldier looks for live fighters of the other side within its
// skill's perception range, inside its view cone (or very close), with a clear
// line from its eyes to the fighter's body or head. Between looks it keeps
// tracking the fighter it saw. It hears the other side's noises within their
// radius times `hearing`, and a hit tells it where the shooter is.
//
// States:
//   Patrol       walks its patrol points in turn (none: holds its place)
//   Investigate  walks to a noise it heard or where a hit came from, looks round
//   TakeCover    runs to the best cover point from its threat
//   Engage       fights: from cover it peeks (stands) and fires bursts, crouching
//                between them; without cover it holds its place. While a pack
//                mate flanks it keeps firing at the last known place (suppression)
//   Flank        runs to a point beside the threat that sees it
//   Search       walks to the last known place, looks round, then goes back
//   Follow       friendlies: a loose place behind and beside `follow`, out of its
//                way and line of fire; turns toward shots it hears. A friendly
//                that fights keeps walking with its leader (holds only when hit)
//   Dead
//
// Grenades: a soldier that fights a target it knows but has not seen for a
// while (its skill's `grenade_after` seconds; in cover, say) lobs one of its
// `grenades` onto the target's last known place, at most one of its pack in
// the air at a time and one per pack every `grenade_interval` seconds. Any
// soldier runs from a grenade of the other side that lands within its blast
// radius, away from it along the navigation mesh, until it has gone off
// (grenades/soldier_grenades.cpp).
//
// Difficulty (core/kit_settings.h) sets the reaction time (first sight to first
// shot), aim error, burst length, perception range and aggression; the role
// shifts them a little (a Gunner fires longer bursts and flanks less, a Scout
// fires short bursts and flanks readily).
//
// Scene data: {"type": "Soldier", "fields": {"patrol": ["Points/A", "Points/B"],
//   "move_speed": 3.5, "run_speed": 5.5, "weapon_damage": 12, "fire_interval": 0.11,
//   "view_angle": 110, "hearing": 1, "muzzle": "Enemy1/Weapon/Muzzle",
//   "role": "Rifleman", "follow": "Player", "grenades": 1, "weapon": "rifle"}}
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/core/random.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "platform/fpskit/ai/mover.h"
#include "platform/fpskit/ai/nav_mover.h"
#include "platform/fpskit/core/combat.h"
#include "platform/fpskit/damage/character_damage.h"

namespace fpskit {

enum class SoldierState : uint8_t {
    Patrol = 0,
    Investigate = 1,
    Engage = 2,
    TakeCover = 3,
    Flank = 4,
    Search = 5,
    Follow = 6,
    Dead = 7,
};
const char* state_name(SoldierState s);

enum class SoldierRole : uint8_t { Rifleman = 0, Gunner = 1, Scout = 2 };

class Soldier : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> patrol;
    float move_speed = 3.5f;
    float run_speed = 5.5f;
    float weapon_damage = 12.0f;  // per hit
    float fire_interval = 0.11f;  // seconds between the shots of a burst
    float view_angle = 110.0f;    // degrees, the whole cone
    float hearing = 1.0f;         // times a noise's radius
    engine::Ref<engine::Transform> muzzle;  // none: chest height in front
    SoldierRole role = SoldierRole::Rifleman;
    engine::Ref<engine::Transform> follow;  // friendlies: whom they keep near
    int grenades = 1;              // grenades it carries
    std::string weapon = "rifle";  // the rounds its weapon takes (dropped when it falls)

    static constexpr float sight_period = 0.2f;
    static constexpr float close_sense = 2.5f;  // seen all round within this
    static constexpr float eye_height = 1.6f;

    // --- what it is doing (console, figure, tests) ---------------------------
    SoldierState state() const { return state_; }
    Side side() const;
    bool dead() const { return state_ == SoldierState::Dead; }
    // The fighter it fights (none: no threat known).
    Damageable* target() const;
    bool target_visible() const { return visible_; }
    engine::Vec3 last_known_position() const { return last_known_; }
    // Where its weapon points (valid while aiming()).
    engine::Vec3 aim_at() const { return aim_at_; }
    bool aiming() const;
    bool crouched() const { return crouched_; }
    engine::Vec3 velocity() const;
    engine::Vec3 eye() const;
    engine::Vec3 muzzle_position() const;
    int shots_fired() const { return shots_fired_; }
    double first_shot_time() const { return first_shot_time_; }
    // How far (degrees) its last shot strayed from the line to its aim point.
    float last_aim_error() const { return last_aim_error_; }
    // The cover point it holds or heads to.
    bool holds_cover() const { return has_cover_; }
    engine::Vec3 cover_point() const { return cover_; }
    bool flanking() const;
    bool can_move() const { return mover_->can_move(); }
    // Running from a grenade that landed near it.
    bool fleeing() const { return fleeing_; }
    int grenades_thrown() const { return grenades_thrown_; }
    CharacterDamage& damage() const;

    void on_created() override;
    void on_enabled() override;
    void on_disabled() override;
    void on_destroyed() override;
    void on_frame() override;

private:
    struct Skill {
        float reaction_time, aim_error, settled_aim_error, range, aggression, burst_pause;
        int burst_min, burst_max;
    };
    Skill skill() const;

    // Perception.
    void look();
    void listen();
    void hurt(const Hit& hit);
    void killed();
    void acquire(Damageable& d, bool seen);
    // Decisions, one per state.
    void decide();
    void patrol_step();
    void investigate_step();
    void engage_step();
    void cover_step();
    void flank_step();
    void search_step();
    void follow_step();
    void keep_up(bool pinned);
    bool in_leader_way(const engine::Transform& leader, engine::Vec3 p) const;
    engine::Vec3 step_aside(const engine::Transform& leader, engine::Vec3 at) const;
    void adopt_scene_leader();
    void enter(SoldierState s);
    void enter_combat();
    bool try_cover();
    bool try_flank();
    void release_flank();
    void release_cover();
    // Acting.
    void move_to(engine::Vec3 p, float speed);
    void halt();
    bool arrived(float tolerance) const;
    void face(engine::Vec3 point, float dt);
    void fire(float dt, bool suppress);
    void shoot_once(engine::Vec3 point);
    void sync_pose();
    // Grenades (grenades/soldier_grenades.cpp).
    void try_grenade();
    bool flee_grenades();
    int pack_mates_engaging() const;
    engine::Vec3 follow_slot() const;

    engine::Ref<CharacterDamage> damage_;
    uint64_t damaged_sub_ = 0, died_sub_ = 0;
    NavMover nav_mover_;
    StandingMover standing_{{}};
    Mover* mover_ = &standing_;
    engine::Random rng_;
    int board_ = -1;  // the pack's board; -1: no pack

    SoldierState state_ = SoldierState::Patrol;
    double state_since_ = 0;
    double next_look_ = 0;
    double last_listen_ = 0;  // noises made before this were heard already
    engine::Vec3 home_{};
    float home_yaw_ = 0;
    size_t patrol_index_ = 0;
    double wait_until_ = 0;

    engine::Ref<Damageable> target_;
    bool visible_ = false;
    double seen_since_ = -1;  // this sighting began
    bool hit_in_sighting_ = false;  // it has hit its target since
    double last_seen_ = -1;
    engine::Vec3 last_known_{};
    engine::Vec3 target_prev_{};
    float target_speed_ = 0;
    engine::Vec3 investigate_at_{};
    bool hurt_pending_ = false;
    engine::Vec3 hurt_from_{};
    double last_hurt_ = -1;

    bool has_cover_ = false;
    engine::Vec3 cover_{};
    bool at_cover_ = false;
    double next_cover_try_ = 0;
    double next_flank_try_ = 0;
    engine::Vec3 flank_point_{};

    engine::Vec3 goal_{};
    bool moving_ = false;
    double moved_until_ = 0;  // aim is worse until a moment after it stopped
    engine::Vec3 follow_goal_{};
    double next_follow_ = 0;
    bool leader_checked_ = false;
    double in_way_since_ = -1;  // stands in the leader's way since
    engine::Vec3 look_at_{};    // a shot it heard
    double look_until_ = 0;

    engine::Vec3 aim_at_{};
    bool crouched_ = false;
    int burst_left_ = 0;
    double next_shot_ = 0;
    int shots_fired_ = 0;
    double first_shot_time_ = -1;
    float last_aim_error_ = 0;
    Skill skill_{};

    bool fleeing_ = false;
    double flee_until_ = 0;
    double next_grenade_try_ = 0;
    double own_next_grenade_ = 0;  // a soldier without a pack keeps its own pace
    int grenades_thrown_ = 0;
};

}  // namespace fpskit

ENGINE_ENUM_NAMES(fpskit::SoldierState, {"Patrol", 0}, {"Investigate", 1}, {"Engage", 2},
                  {"TakeCover", 3}, {"Flank", 4}, {"Search", 5}, {"Follow", 6}, {"Dead", 7})
ENGINE_ENUM_NAMES(fpskit::SoldierRole, {"Rifleman", 0}, {"Gunner", 1}, {"Scout", 2})
