#pragma once
// Aim assist for the thumbs (the gamepad's stick, the touch look pad; the mouse
// only when the player asks for it): while the centre of the view is on or near
// a live enemy that the eye can see, the look of an assisted device turns slower,
// and while the player moves the view drifts gently toward that enemy. An enemy
// behind a wall (the ray from the eye meets the world's geometry first) is never
// a target.
#include "engine/core/math/vec.h"
#include "platform/fpskit/core/combat.h"

namespace engine {
class World;
}

namespace fpskit {

struct AimAssistTuning {
    float near_degrees = 5.0f;      // the cone round the view's centre line
    float range = 80.0f;            // metres
    float slow = 0.45f;             // the look's factor on a target
    float pull_degrees_per_second = 8.0f;  // the drift while moving
};

struct AimTarget {
    bool found = false;
    Damageable* fighter = nullptr;
    float yaw = 0;    // degrees to turn right to face the target
    float pitch = 0;  // degrees to look up
};

// The visible fighter of side `foe` nearest the view's centre line within the
// cone (its hips, chest or head, whichever is nearest the line).
AimTarget aim_assist_target(engine::World& world, engine::Vec3 eye, engine::Vec3 forward, Side foe,
                            const AimAssistTuning& tuning = {});

// The look of an assisted device with the assist applied: slowed on a target,
// plus the drift toward it (at most the pull rate times `dt`) while `moving`.
engine::Vec2 assisted_look(engine::Vec2 look, const AimTarget& target, bool moving, float dt,
                           const AimAssistTuning& tuning = {});

}  // namespace fpskit
