#pragma once
// WeaponSwitcher: puts one of the player's two weapons in hand, on the camera
// (or the player), never on the weapons themselves. Switching activates one of
// the objects "M4NEW" (the rifle) and "Knife" and deactivates the other; the
// weapon taken out fires only after `switch_delay` seconds, and no further
// switch is taken meanwhile. The switch input cycles the weapons; the knife
// input toggles between the knife and the rifle.
//
// Scene data: {"type": "WeaponSwitcher", "fields": {"input": "Player",
//   "rifle": "Player/PlayerCamera/M4NEW", "knife": "Player/PlayerCamera/Knife"}}
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "platform/fpskit/input/fps_input.h"

namespace fpskit {

class WeaponSwitcher : public engine::Behaviour {
public:
    engine::Ref<FpsInput> input;
    engine::Ref<engine::SceneObject> rifle;
    engine::Ref<engine::SceneObject> knife;
    float switch_delay = 0.4f;

    // The knife is in hand: it is active and the rifle is not.
    bool knife_out() const;
    bool switching() const;

    void next_weapon();  // cycles
    void toggle_knife();
    void take_rifle() { take(false); }
    void take_knife() { take(true); }

    void on_frame() override;

private:
    void take(bool knife_in_hand);
    double busy_until_ = 0;
};

}  // namespace fpskit
