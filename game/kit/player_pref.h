#pragma once
// PlayerPref: the autofire switch that the shooter kit's input reads every frame,
// and the two faces of its toggle button. The switch lives for the process (it is
// not a stored setting); every load of a scene holding a PlayerPref turns it on,
// or off when the player's "autofire" option is off.
#include <cstdint>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace game {

class PlayerPref : public engine::Behaviour {
public:
    static engine::Ref<PlayerPref> instance;  // declared; nothing sets or reads it
    static int32_t Range_AutoFire;            // autofire ray length, from the kit's input
    static bool Use_AutoFire;                 // declared; nothing reads it
    static bool AutoFire;                     // the switch

    engine::Ref<engine::SceneObject> toggleon;
    engine::Ref<engine::SceneObject> toggleoff;

    void on_created() override;

    void autofiretrue();
    void autofirefalse();
    void autofireonbtn();
    void autofireoffbtn();
    // The toggle pressed from a key or a gamepad button: the face that shows is pressed.
    void autofiretoggle();
};

}  // namespace game
