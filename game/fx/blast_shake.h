#pragma once
// BlastShake: a blast that shakes the player's view when it goes off. When its
// object becomes active it sets the request flag of the `shakecamera` on the
// object named "camerashake", as the charges' sequences do; a missing
// "camerashake" ends the call with a fault line.
#include "engine/scene/behaviour.h"

namespace game {

class BlastShake : public engine::Behaviour {
public:
    float within = 0;  // 0: shakes wherever it goes off

    void on_enabled() override;
};

}  // namespace game
