#pragma once
// The game's own requests for direction indicators. The level designer puts
// these on scene objects; before its first frame each asks the register once
// for one indicator pointing at its own object:
//   demageindicator   kind Damage (where the player takes fire)
//   pointindicator    kind Waypoint (where the player has to go)
// The result is not kept: the register reuses the indicator for the same
// object and kind, so two of the same glue on one object share one indicator.
// Without a live register the request ends with a fault line.
// `show` asks again at any time (the shooter kit calls it on the soldier whose
// shot hit the player): the register restarts the Damage indicator it keeps for
// that soldier.
//
// Scene data: {"type": "demageindicator"} / {"type": "pointindicator"} (no fields).
#include "engine/scene/behaviour.h"

namespace game {

class demageindicator : public engine::Behaviour {
public:
    void on_before_first_frame() override;
    void show();
};

class pointindicator : public engine::Behaviour {
public:
    void on_before_first_frame() override;
};

}  // namespace game
