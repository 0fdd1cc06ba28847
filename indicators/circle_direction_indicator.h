#pragma once
// CircleDirectionIndicator: a pointer that stays where its template put it
// (typically around the screen centre) and turns toward the target, either by
// the target's projected screen direction (_2D) or by its horizontal bearing
// from the camera (_3D). It never moves, scales or shows itself; it hides once
// its target is gone.
//
// Scene data: {"type": "CircleDirectionIndicator", "fields": {"_dimensionTracking": "_3D",
//   ...DirectionIndicator fields}}
#include <cstdint>

#include "indicators/direction_indicator.h"

namespace Vektra {

class CircleDirectionIndicator : public DirectionIndicator {
public:
    enum class Dimensions : int32_t {
        _2D = 0,  // by the target's projected screen direction
        _3D = 1,  // by the target's horizontal bearing from the camera
    };

    Dimensions _dimensionTracking = Dimensions::_2D;

    void on_frame() override;

private:
    void _2DTracking();
    void _3DTracking();
};

}  // namespace Vektra

ENGINE_ENUM_NAMES(Vektra::CircleDirectionIndicator::Dimensions, {"_2D", 0}, {"_3D", 1})
