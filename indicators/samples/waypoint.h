#pragma once
// Waypoint (sample): asks for a HideWaypoint indicator for its own object
// before its first frame.
//
// Scene data: {"type": "Waypoint"} (no fields).
#include "engine/scene/behaviour.h"

namespace Vektra {

class Waypoint : public engine::Behaviour {
public:
    void on_before_first_frame() override;
};

}  // namespace Vektra
