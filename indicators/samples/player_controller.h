#pragma once
// PlayerController (sample): a first-person controller for the demonstration
// scene. W/S/A/D (the "Vertical" and "Horizontal" axes) walk, Left Shift
// sprints, the mouse turns the body (yaw) and pitches the camera, R puts the
// player back at (3, 0, 0). Gravity pulls while the character controller is
// not grounded. A CharacterController is a required companion, added when
// missing. Before its first frame it locks and hides the pointer.
//
// Scene data: {"type": "PlayerController", "fields": {"_playerCamera": "Player/Camera",
//   "_gravity": 9.81}}
#include "engine/core/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class CharacterController;
class Transform;
}  // namespace engine

namespace Vektra {

class PlayerController : public engine::Behaviour {
public:
    void on_created() override;
    void on_before_first_frame() override;
    void on_frame() override;

    struct Fields;

private:
    engine::Ref<engine::Transform> _playerCamera;
    float _gravity = 0;
    float MinPitch = -60;
    float MaxPitch = 60;
    float LookSensitivity = 1;
    float MoveSpeed = 10;
    float SprintSpeed = 30;

protected:
    float currMoveSpeed = 0;
    engine::Ref<engine::CharacterController> movementController;
    bool isControlling = false;
    float yaw = 0;    // degrees, accumulated body yaw
    float pitch = 0;  // degrees, accumulated camera pitch (clamped only when applied)
    engine::Vec3 velocity{};
};

}  // namespace Vektra
