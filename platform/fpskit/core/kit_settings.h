#pragma once
// The kit's own settings. Difficulty is a stored setting of the kit's
// ("fpskit.difficulty": 0 easy, 1 normal, 2 hard; another value reads as normal
// with one warning). It sets how the soldiers fight.
#include <string_view>

namespace fpskit {

inline constexpr std::string_view difficulty_key = "fpskit.difficulty";

enum class Difficulty { Easy = 0, Normal = 1, Hard = 2 };

struct SkillProfile {
    float reaction_time;     // seconds from first sight to the first shot
    float aim_error;         // degrees of spread added to a soldier's aim
    float settled_aim_error; // the same after `aim_settle_time` of steady sight, before a hit
    int burst_min, burst_max;  // shots in one burst
    float perception_range;  // how far a soldier sees, metres
    float aggression;        // 0..1: how readily a soldier leaves cover to push or flank
    float damage_factor;     // scales what a soldier's hit takes off
    float grenade_after;     // seconds a known target stays out of sight before a grenade
    float grenade_interval;  // seconds at least between one pack's grenades
};

// Seconds of steady sight (after the reaction time) over which a soldier walks
// its fire onto a fighter it has not hit yet: its spread narrows from aim_error
// to settled_aim_error, and is back to aim_error after its first hit.
inline constexpr float aim_settle_time = 1.5f;

Difficulty current_difficulty();
const SkillProfile& skill_profile(Difficulty d);
inline const SkillProfile& current_skill() { return skill_profile(current_difficulty()); }

}  // namespace fpskit
