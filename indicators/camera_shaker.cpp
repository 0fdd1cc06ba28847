/*
 * Shakes a camera around a recorded rest position until a countdown runs out, then restores it.
 * InitCameraShaker comes first, since it supplies the camera, the strength and the rest position;
 * ShakeCamera only restarts the countdown.
 */
#include "indicators/camera_shaker.h"

#include "engine/core/fault.h"
#include "engine/core/random.h"
#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace Vektra {
ENGINE_TYPE(Vektra::CameraShaker, "CameraShaker") {
    t.operation("ShakeCamera", &Vektra::CameraShaker::ShakeCamera);
}
}  // namespace Vektra

namespace Vektra {

void CameraShaker::InitCameraShaker(float duration, float magnitude,
                                    engine::Transform* camTransform) {
    _camTransform = camTransform;
    _duration = duration;
    _magnitude = magnitude;
    _originalPos = _camTransform.require().local_position();
    _currentDuration = _duration;
    _isShake = true;
}

void CameraShaker::ShakeCamera() {
    // The rest position is not recorded again, so a call during a shake does not take a displaced
    // position for it.
    _isShake = true;
    _currentDuration = _duration;
}

void CameraShaker::on_frame() {
    if (!_isShake) return;
    engine::Transform* camera = _camTransform.get();
    if (!camera) {
        // Asked to shake before it was given a camera: stop, with one fault line.
        _isShake = false;
        throw engine::Fault("CameraShaker on \"" + object().path() + "\" has no camera to shake");
    }
    if (_currentDuration > 0.0f) {
        // Each offset starts from the rest position, not the current one, so the offsets never add
        // up to a drift.
        camera->set_local_position(_originalPos +
                                   engine::random().inside_unit_sphere() * _magnitude);
        _currentDuration -= world().time.delta;
    } else {
        _currentDuration = _duration;
        camera->set_local_position(_originalPos);
        _isShake = false;
    }
}

}  // namespace Vektra
