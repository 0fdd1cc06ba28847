/*
 * Showing runs as a chain: the base show, the camera shake, then a fresh timed destroy. An
 * indicator that is already shown goes through the last two steps again.
 */
#include "indicators/damage_direction_indicator.h"

#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "indicators/camera_shaker.h"

namespace Vektra {
ENGINE_TYPE(Vektra::DamageDirectionIndicator, "DamageDirectionIndicator") {
    using D = Vektra::DamageDirectionIndicator;
    t.base<Vektra::CircleDirectionIndicator>();
    t.field("_timeToDestroy", &D::_timeToDestroy);
    t.field("_duration", &D::_duration);
    t.field("_magnitude", &D::_magnitude);
    t.field("isShakeCamera", &D::isShakeCamera);
}
}  // namespace Vektra

namespace Vektra {

void DamageDirectionIndicator::DestroyIndicator() {
    start_sequence(DestroyProcess(_timeToDestroy), "DestroyProcess");
}

void DamageDirectionIndicator::ShowIndicator() {
    // This must come first: it stops all sequences, so after DestroyIndicator it would cancel the
    // new countdown. With `_timeToDestroy` 2, a second show at 1.5 seconds moves the hiding from 2
    // to 3.5.
    DirectionIndicator::ShowIndicator();
    ShakeCamera();
    DestroyIndicator();
}

void DamageDirectionIndicator::ShakeCamera() {
    if (!isShakeCamera) return;
    engine::SceneObject& camera = require_camera().object();
    if (CameraShaker* shaker = camera.get_component<CameraShaker>()) {
        shaker->ShakeCamera();
        return;
    }
    camera.add_component<CameraShaker>().InitCameraShaker(_duration, _magnitude,
                                                          &camera.transform());
}

}  // namespace Vektra
