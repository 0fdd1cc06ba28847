#pragma once
// ViewModelMotion: the player's weapon in hand moves with what the weapon is
// doing. It sits on the weapon's object under the camera ("M4NEW", "Knife")
// and, after the weapon's frame, poses that object from the pose it had in the
// scene plus three motions:
//   raise   the weapon taken out (the object enabled by the switcher, or at the
//           start) comes up from below, nose down, over `raise_time` seconds;
//   reload  while the rifle reloads it dips, tilts on its side and turns toward
//           the player, comes back up at the end, with a small jolt as the
//           magazine goes in;
//   kick    every shot pushes it back and its nose up, settling at `kick_recovery`;
//   sights  while the gun is raised to the eye, the pose in hand eases toward
//           the gun's pose at the sights (the other motions go on from there).
// All of it is a few numbers a frame: no allocation, no lookups after the start.
//
// Scene data: {"type": "ViewModelMotion", "fields": {"weapon": "Player/PlayerCamera/M4NEW"}}
// (no weapon: the raise only, as for the knife).
#include "engine/core/math/vec.h"
#include "engine/core/math/quat.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "platform/fpskit/weapons/weapon.h"

namespace fpskit {

// How far the view model sits from its pose in hand: a position in the
// camera's axes (x right, y up, z forward; metres) and Euler angles (degrees).
struct ViewModelOffset {
    engine::Vec3 position{};
    engine::Vec3 euler{};
};

// The offset for `raised` (0 all the way down .. 1 in hand), `reload` (the
// reload's progress 0..1; outside that range no reload) and `kick` (0..1 of a
// full shot's kick).
ViewModelOffset view_model_offset(float raised, float reload, float kick);

class ViewModelMotion : public engine::Behaviour {
public:
    engine::Ref<Weapon> weapon;  // the rifle's reload and shots; none: the raise only
    float raise_time = 0.4f;     // seconds (the switcher's delay)
    float kick_recovery = 14.0f; // 1/s

    // The motion now (for tests and the console).
    const ViewModelOffset& offset() const { return offset_; }

    void on_created() override;
    void on_enabled() override;
    void on_disabled() override;
    void on_late_frame() override;

private:
    void apply();
    engine::Vec3 rest_position_{};
    engine::Quat rest_rotation_{};
    bool rest_taken_ = false;
    double raise_start_ = 0;
    float kick_ = 0;
    int shots_seen_ = 0;
    ViewModelOffset offset_;
};

}  // namespace fpskit
