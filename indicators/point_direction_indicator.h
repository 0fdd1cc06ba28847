#pragma once
// PointDirectionIndicator: a marker placed exactly on the target's screen
// position, shown while the target is on screen and hidden otherwise. It keeps
// its last position while hidden; rotation and scale are left alone.
//
// Scene data: {"type": "PointDirectionIndicator", "fields": {...DirectionIndicator fields}}
#include "engine/core/math/vec.h"
#include "indicators/direction_indicator.h"

namespace Vektra {

class PointDirectionIndicator : public DirectionIndicator {
public:
    void on_frame() override;

private:
    bool TargetInCamera(engine::Vec3 screenPosition) const;
};

}  // namespace Vektra
