#pragma once
// CameraShaker: jitters a camera transform's local position for a set time.
// Damage indicators add it to the player camera's object. While a shake runs,
// each frame puts the camera at its recorded position plus a random point in a
// ball of radius `_magnitude`; on the first frame with no time left it puts the
// camera back exactly and stops.
#include "engine/core/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Transform;
}

namespace Vektra {

class CameraShaker : public engine::Behaviour {
public:
    // Stores the values, records the camera's local position as the rest
    // position and starts a shake of `duration` seconds.
    void InitCameraShaker(float duration, float magnitude, engine::Transform* camTransform);
    // Starts another shake of the stored length around the recorded position.
    void ShakeCamera();

    void on_frame() override;

    bool shaking() const { return _isShake; }
    float duration() const { return _duration; }
    float time_left() const { return _currentDuration; }
    float magnitude() const { return _magnitude; }
    engine::Vec3 rest_position() const { return _originalPos; }

private:
    engine::Ref<engine::Transform> _camTransform;
    float _duration = 0;
    float _currentDuration = 0;
    float _magnitude = 0;
    bool _isShake = false;
    engine::Vec3 _originalPos{};
};

}  // namespace Vektra
