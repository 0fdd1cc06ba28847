#pragma once
// WeaponSwitcher: puts one of the player's weapons in hand, on the camera (or
// the player), never on the weapons themselves: the rifle "M4NEW", the knife
// "Knife" and, when the scene has one, the pistol (a sibling under the same
// holder). Switching activates the object of the weapon taken and deactivates
// the others; the weapon taken out fires only after `switch_delay` seconds,
// and no further switch is taken meanwhile. The switch input cycles the
// weapons (rifle, pistol, knife; the previous-weapon input the other way);
// the knife input toggles between the knife and the gun held before it, the
// sidearm input between the pistol and the rifle.
//
// Scene data: {"type": "WeaponSwitcher", "fields": {"input": "Player",
//   "rifle": "Player/PlayerCamera/M4NEW", "knife": "Player/PlayerCamera/Knife",
//   "pistol": "Player/PlayerCamera/Pistol"}}
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "platform/fpskit/input/fps_input.h"

namespace fpskit {

class Weapon;

enum class WeaponSlot : uint8_t { Rifle, Pistol, Knife };

class WeaponSwitcher : public engine::Behaviour {
public:
    engine::Ref<FpsInput> input;
    engine::Ref<engine::SceneObject> rifle;
    engine::Ref<engine::SceneObject> knife;
    engine::Ref<engine::SceneObject> pistol;  // none: the rifle and the knife only
    float switch_delay = 0.4f;

    // The knife is in hand: it is active and the rifle is not.
    bool knife_out() const;
    bool pistol_out() const;
    WeaponSlot in_hand() const;
    bool switching() const;
    // The gun in hand (none while the knife is out), and the gun of a slot.
    Weapon* gun_in_hand() const;
    Weapon* gun(WeaponSlot slot) const;

    void next_weapon();  // cycles
    void previous_weapon();
    void toggle_knife();
    void toggle_sidearm();
    void take_rifle() { take(WeaponSlot::Rifle); }
    void take_knife() { take(WeaponSlot::Knife); }
    void take_pistol() { take(WeaponSlot::Pistol); }

    void on_frame() override;

private:
    void take(WeaponSlot slot);
    void cycle(int direction);
    double busy_until_ = 0;
    WeaponSlot last_gun_ = WeaponSlot::Rifle;
};

}  // namespace fpskit
