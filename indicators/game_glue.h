#pragma once
// The game's own requests for direction indicators. The level designer puts
// these on scene objects:
//   demageindicator   kind Damage (where the player takes fire): asks only
//                     through `show`, which the shooter kit calls on the
//                     soldier whose shot hit the player, so an indicator points
//                     only at a soldier who has hurt the player; each call
//                     restarts the indicator the register keeps for that soldier
//   pointindicator    kind Waypoint (where the player has to go): asks once,
//                     before its first frame
// The result is not kept: the register reuses the indicator for the same
// object and kind, so two of the same glue on one object share one indicator.
// Without a live register the request ends with a fault line.
//
// Scene data: {"type": "demageindicator"} / {"type": "pointindicator"} (no fields).
#include "engine/scene/behaviour.h"

namespace game {

class demageindicator : public engine::Behaviour {
public:
    void show();
};

class pointindicator : public engine::Behaviour {
public:
    void on_before_first_frame() override;
};

}  // namespace game
