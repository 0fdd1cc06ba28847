#pragma once
// DamageDirectionIndicator: a circle pointer that, each time it is shown,
// shakes the player camera and schedules its own destruction `_timeToDestroy`
// scaled seconds later. A repeated request for the same target re-shows it:
// the pending destruction is cancelled, the camera shakes again and the delay
// starts afresh.
//
// The first damage indicator to shake a camera adds a CameraShaker to the
// camera's object with its `_duration` and `_magnitude`; later ones reuse that
// shaker with its stored values.
//
// Scene data: {"type": "DamageDirectionIndicator", "fields": {"_timeToDestroy": 2,
//   "_duration": 0.3, "_magnitude": 0.1, "isShakeCamera": true,
//   "_dimensionTracking": "_3D", ...DirectionIndicator fields}}
#include "indicators/circle_direction_indicator.h"

namespace Vektra {

class DamageDirectionIndicator : public CircleDirectionIndicator {
public:
    float _timeToDestroy = 0;
    float _duration = 0;
    float _magnitude = 0;
    bool isShakeCamera = false;

    // Starts the destroy sequence with a delay of `_timeToDestroy`.
    void DestroyIndicator() override;
    // The base show, then a camera shake, then DestroyIndicator.
    void ShowIndicator() override;

private:
    void ShakeCamera();
};

}  // namespace Vektra
