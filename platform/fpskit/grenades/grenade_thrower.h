#pragma once
// GrenadeThrower: the player's grenades, on the player next to its FpsInput.
// It carries `count` of them (at most `max_count`). While the grenade input is
// held (the key, the gamepad button or the touch button) the arc the throw
// would take, up to where it first lands, is shown as a line of small marks
// (copies of the KitScene's `grenade_mark`, made on the first aim and reused;
// the first two metres or so are left out, the far ones drawn larger); letting go throws one from the
// right hand along the eye's forward direction at `throw_speed`. Nothing is
// thrown while the player has no control or has none left.
//
// Scene data: {"type": "GrenadeThrower", "fields": {"input": "Player",
//   "eye": "Player/PlayerCamera", "count": 2}}
#include <array>

#include "engine/core/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "platform/fpskit/grenades/grenade_flight.h"
#include "platform/fpskit/input/fps_input.h"

namespace fpskit {

class GrenadeThrower : public engine::Behaviour {
public:
    engine::Ref<FpsInput> input;
    engine::Ref<engine::Transform> eye;
    int count = 2;
    int max_count = 4;
    float throw_speed = 15.0f;

    static constexpr size_t arc_points = 40;

    bool aiming() const { return aiming_; }
    int thrown() const { return thrown_; }
    // The flight a throw would start now.
    Flight throw_start() const;
    // A throw from an eye at `eye` looking along `forward`: from the right hand,
    // along `forward` at `speed`.
    static Flight throw_from(engine::Vec3 eye, engine::Vec3 forward, float speed);
    // The arc shown while aiming (its points; empty when not aiming).
    size_t arc_size() const { return aiming_ ? arc_count_ : 0; }
    const std::array<engine::Vec3, arc_points>& arc() const { return arc_; }

    void on_disabled() override;
    void on_frame() override;

private:
    void show_arc();
    void hide_arc();
    bool can_throw() const;

    bool aiming_ = false;
    int thrown_ = 0;
    std::array<engine::Vec3, arc_points> arc_{};
    size_t arc_count_ = 0;
    std::array<engine::Ref<engine::SceneObject>, arc_points> marks_{};
    bool marks_made_ = false;
    engine::Vec3 mark_scale_{1, 1, 1};
};

}  // namespace fpskit
